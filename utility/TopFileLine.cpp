#include "utility/TopFileLine.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qv {

namespace {

constexpr unsigned char kBar = 0xB3;
constexpr std::size_t kNameWidth = 12;

// A reading position over the line, with one operation per kind of
// directive in the pattern; each returns false where the pattern stops.
class PatternScanner {
  public:
    explicit PatternScanner(std::string_view input) : input_(input) {}

    void skipWhiteSpace() {
        while (!atEnd() && isWhiteSpace(peek())) {
            ++position_;
        }
    }

    bool literal(unsigned char wanted) {
        if (atEnd() || peek() != wanted) {
            return false;
        }
        ++position_;
        return true;
    }

    // %d: white space, an optional sign, one digit or more.
    std::optional<std::int32_t> decimal() {
        skipWhiteSpace();
        bool negative = false;
        if (!atEnd() && (peek() == '-' || peek() == '+')) {
            negative = peek() == '-';
            ++position_;
        }
        if (atEnd() || !isDigit(peek())) {
            return std::nullopt;
        }
        // Kept within one past the 32-bit range, so that it never overflows.
        constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
        std::int64_t magnitude = 0;
        while (!atEnd() && isDigit(peek())) {
            magnitude = std::min(kLimit, magnitude * 10 + (peek() - '0'));
            ++position_;
        }
        const std::int64_t value = negative ? -magnitude : magnitude;
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
    }

    // %<width>s: white space, then one character or more that are not white
    // space, at most width of them.
    std::optional<std::string_view> word(std::size_t width) {
        skipWhiteSpace();
        const std::size_t start = position_;
        while (!atEnd() && !isWhiteSpace(peek()) && position_ - start < width) {
            ++position_;
        }
        if (position_ == start) {
            return std::nullopt;
        }
        return input_.substr(start, position_ - start);
    }

    // %[^c]: one character or more other than c.
    std::optional<std::string_view> allBut(unsigned char stop) {
        const std::size_t start = position_;
        const void* found = std::memchr(input_.data() + start, stop, input_.size() - start);
        position_ = found == nullptr ? input_.size()
                                     : std::size_t(static_cast<const char*>(found) - input_.data());
        if (position_ == start) {
            return std::nullopt;
        }
        return input_.substr(start, position_ - start);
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
    // White space as isspace takes it in the C locale, inline: the scanner
    // asks for every character of the line.
    static bool isWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    bool atEnd() const { return position_ >= input_.size(); }
    unsigned char peek() const { return static_cast<unsigned char>(input_[position_]); }

    std::string_view input_;
    std::size_t position_ = 0;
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
