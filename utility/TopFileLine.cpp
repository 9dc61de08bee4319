#include "utility/TopFileLine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace qv {

namespace {

constexpr unsigned char kBar = 0xB3;
constexpr std::size_t kNameWidth = 12;

constexpr std::array<bool, 256> kWhiteSpace = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        table[c] = true;
    }
    return table;
}();

// A reading position over the line, with one operation per kind of
// directive in the pattern; each returns false where the pattern stops. It
// walks a pointer, as every character of the line passes through it.
class PatternScanner {
  public:
    explicit PatternScanner(std::string_view input)
        : at_(input.data()), end_(input.data() + input.size()) {}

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

    // %d: white space, an optional sign, one digit or more.
    std::optional<std::int32_t> decimal() {
        skipWhiteSpace();
        bool negative = false;
        if (at_ != end_ && (peek() == '-' || peek() == '+')) {
            negative = peek() == '-';
            ++at_;
        }
        if (at_ == end_ || !isDigit(peek())) {
            return std::nullopt;
        }
        // Kept within one past the 32-bit range, so that it never overflows.
        constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
        std::int64_t magnitude = 0;
        while (at_ != end_ && isDigit(peek())) {
            magnitude = std::min(kLimit, magnitude * 10 + (peek() - '0'));
            ++at_;
        }
        const std::int64_t value = negative ? -magnitude : magnitude;
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
    }

    // %<width>s: white space, then one character or more that are not white
    // space, at most width of them.
    std::optional<std::string_view> word(std::size_t width) {
        skipWhiteSpace();
        const char* start = at_;
        const char* last = end_ - start > std::ptrdiff_t(width) ? start + width : end_;
        while (at_ != last && !isWhiteSpace(peek())) {
            ++at_;
        }
        return viewFrom(start);
    }

    // %[^c]: one character or more other than c.
    std::optional<std::string_view> allBut(unsigned char stop) {
        const char* start = at_;
        const void* found = std::memchr(start, stop, std::size_t(end_ - start));
        at_ = found == nullptr ? end_ : static_cast<const char*>(found);
        return viewFrom(start);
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
    static bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
    // White space as isspace takes it in the C locale, from a table: one
    // look for every character that the pattern's blanks pass over.
    static bool isWhiteSpace(unsigned char c) { return kWhiteSpace[c]; }
    unsigned char peek() const { return static_cast<unsigned char>(*at_); }
    // The characters from start to here; none when there are none.
    std::optional<std::string_view> viewFrom(const char* start) const {
        if (at_ == start) {
            return std::nullopt;
        }
        return std::string_view(start, std::size_t(at_ - start));
    }

    const char* at_;
    const char* end_;
};

}  // namespace

bool isTopFileDataLine(std::string_view line) {
    return line.size() > 3 && line[3] >= '0' && line[3] <= '9';
}

TopFileLine scanTopFileLine(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    PatternScanner scanner(line);
    TopFileLine result;
    if (!scanner.literal(kBar)) {
        return result;
    }
    scanner.skipWhiteSpace();
    if (!scanner.decimal() || !scanner.separator()) {
        return result;
    }
    result.name = scanner.word(kNameWidth);
    if (!result.name || !scanner.separator()) {
        return result;
    }
    result.downloads = scanner.decimal();
    if (!result.downloads || !scanner.separator()) {
        return result;
    }
    result.description = scanner.allBut(kBar);
    return result;
}

}  // namespace qv
