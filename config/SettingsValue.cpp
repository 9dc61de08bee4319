/*
 * Turns the text of a settings value into a number or a flag without reporting errors. Both
 * conversions look only at the start of the text and ignore what follows, so a number with a unit
 * behind it still converts. Unreadable text gives 0 as a number but an empty optional as a flag,
 * so only a flag's caller can tell it from a real value.
 */
#include "config/SettingsValue.h"

#include "config/SettingsLine.h"
#include "config/TextRoutines.h"

namespace qv {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

// White space is skipped only in front of the sign: "-5" gives -5, but "- 5" finds no digit after
// the sign and gives 0.
std::int32_t leadingNumber(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size() && isWhiteSpace(static_cast<unsigned char>(text[position]))) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }
    // Unsigned arithmetic wraps where a signed one would overflow.
    std::uint32_t magnitude = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[position] - '0');
        ++position;
    }
    // Negating in unsigned arithmetic keeps the wrap defined: 5 becomes FFFFFFFBh, which reads as
    // -5 once signed.
    const std::uint32_t value = negative ? 0u - magnitude : magnitude;
    return static_cast<std::int32_t>(value);
}

// No white space is skipped here, so " 1" gives none, while "10" counts as 1 and "01" as 0.
std::optional<std::uint8_t> flagValue(std::string_view text) {
    if (startsWithIgnoringCase(text, "True") || startsWithIgnoringCase(text, "1")) {
        return std::uint8_t{1};
    }
    if (startsWithIgnoringCase(text, "False") || startsWithIgnoringCase(text, "0")) {
        return std::uint8_t{0};
    }
    return std::nullopt;
}

}  // namespace qv
