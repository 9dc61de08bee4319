#include "utility/TopFileLine.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qv {

namespace {

constexpr unsigned char kBar = 0xB3;
constexpr std::size_t kNameWidth = 12;

// A reading position over the line, with one operation per kind of
// directive in the pattern; each returns false where the pattern stops. It
// walks a pointer, as every character of the line passes through it, and
// its operations are small enough to be inlined where they are used.
class PatternScanner {
  public:
    PatternScanner(const char* at, const char* end) : at_(at), end_(end) {}

    void skipWhiteSpace() {
        while (at_ != end_ && isWhiteSpace(peek())) {
            ++at_;
        }
    }

    bool literal(unsigned char wanted) {
        if (at_ == end_ || peek() != wanted) {
            return false;
        }
        ++at_;
        return true;
    }

    // %d: white space, an optional sign, one digit or more; false when
    // there is no digit.
    bool decimal(std::int32_t& value) {
        skipWhiteSpace();
        bool negative = false;
        if (at_ != end_ && (peek() == '-' || peek() == '+')) {
            negative = peek() == '-';
            ++at_;
        }
        if (at_ == end_ || !isDigit(peek())) {
            return false;
        }
        // Digits past the 32-bit range no longer add to it, so that it
        // never overflows; the value is cut to the range at the end.
        constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
        std::int64_t magnitude = 0;
        do {
            if (magnitude < kLimit) {
                magnitude = magnitude * 10 + (peek() - '0');
            }
            ++at_;
        } while (at_ != end_ && isDigit(peek()));
        magnitude = std::min(magnitude, kLimit);
        value = static_cast<std::int32_t>(
            std::min<std::int64_t>(negative ? -magnitude : magnitude,
                                   std::numeric_limits<std::int32_t>::max()));
        return true;
    }

    // %<width>s: white space, then one character or more that are not white
    // space, at most width of them; false when there is none.
    bool word(std::size_t width, std::string_view& text) {
        skipWhiteSpace();
        const char* start = at_;
        const char* last = end_ - start > std::ptrdiff_t(width) ? start + width : end_;
        while (at_ != last && !isWhiteSpace(peek())) {
            ++at_;
        }
        return viewFrom(start, text);
    }

    // %[^c]: one character or more other than c; false when there is none.
    bool allBut(unsigned char stop, std::string_view& text) {
        const char* start = at_;
        const void* found = std::memchr(start, stop, std::size_t(end_ - start));
        at_ = found == nullptr ? end_ : static_cast<const char*>(found);
        return viewFrom(start, text);
    }

    // A blank of the pattern followed by a bar and another blank.
    bool separator() {
        skipWhiteSpace();
        if (!literal(kBar)) {
            return false;
        }
        skipWhiteSpace();
        return true;
    }

  private:
    static bool isDigit(unsigned char c) { return unsigned(c - '0') <= 9; }
    // White space as isspace takes it in the C locale.
    static bool isWhiteSpace(unsigned char c) { return c == ' ' || unsigned(c - '\t') <= 4; }
    unsigned char peek() const { return static_cast<unsigned char>(*at_); }
    bool viewFrom(const char* start, std::string_view& text) const {
        if (at_ == start) {
            return false;
        }
        text = std::string_view(start, std::size_t(at_ - start));
        return true;
    }

    const char* at_;
    const char* end_;
};

}  // namespace

bool isTopFileDataLine(std::string_view line) {
    return line.size() > 3 && line[3] >= '0' && line[3] <= '9';
}

TopFileLine scanTopFileLine(std::string_view line) {
    const void* nul = std::memchr(line.data(), '\0', line.size());
    PatternScanner scanner(line.data(),
                           nul != nullptr ? static_cast<const char*>(nul) : line.data() + line.size());
    TopFileLine result;
    std::int32_t place = 0;
    if (!scanner.literal(kBar) || !scanner.decimal(place) || !scanner.separator()) {
        return result;
    }
    std::string_view text;
    if (!scanner.word(kNameWidth, text)) {
        return result;
    }
    result.name = text;
    std::int32_t downloads = 0;
    if (!scanner.separator() || !scanner.decimal(downloads)) {
        return result;
    }
    result.downloads = downloads;
    if (!scanner.separator()) {
        return result;
    }
    if (scanner.allBut(kBar, text)) {
        result.description = text;
    }
    return result;
}

}  // namespace qv
