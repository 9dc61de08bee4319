/*
 * Decodes UTF-8 one character at a time and turns whole texts into code page 437. decodeUtf8At
 * moves its position only when it succeeds, and cp437OfUtf8Text relies on that to walk through a
 * text. The conversion is all or nothing: one malformed or unmappable character gives none, and
 * cp437FromEditedText then keeps the original bytes.
 */
#include "platform/Utf8Text.h"

#include <algorithm>

#include "platform/Cp437.h"

namespace qv {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The number of continuation bytes a lead byte asks for, and the smallest
// code point that needs that length (shorter forms are overlong); none for
// a byte that cannot lead.
struct LeadByte {
    int continuations;
    char32_t smallest;
    char32_t bits;
};

std::optional<LeadByte> leadOf(unsigned char byte) {
    if ((byte & 0xE0) == 0xC0) {
        return LeadByte{1, 0x80, char32_t(byte & 0x1F)};
    }
    if ((byte & 0xF0) == 0xE0) {
        return LeadByte{2, 0x800, char32_t(byte & 0x0F)};
    }
    if ((byte & 0xF8) == 0xF0) {
        return LeadByte{3, 0x10000, char32_t(byte & 0x07)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<char32_t> decodeUtf8At(std::string_view text, std::size_t& at) {
    if (at >= text.size()) {
        return std::nullopt;
    }
    const auto first = static_cast<unsigned char>(text[at]);
    if (first < 0x80) {
        ++at;
        return char32_t(first);
    }
    const std::optional<LeadByte> lead = leadOf(first);
    // A lead byte with n continuations needs n + 1 bytes left. A text cut off after C3 has 1 left,
    // and 1 <= 1 refuses it before the loop could read past the end.
    if (!lead || text.size() - at <= static_cast<std::size_t>(lead->continuations)) {
        return std::nullopt;
    }
    char32_t value = lead->bits;
    for (int k = 1; k <= lead->continuations; ++k) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
        if (!isContinuation(next)) {
            return std::nullopt;
        }
        // For C3 A9 the value starts as 3; 3 << 6 is C0h, and the low six bits of A9, 29h, make it
        // E9h.
        value = value << 6 | char32_t(next & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the end of Unicode: C0 80 would give 0,
    // below its smallest value 80h.
    if (value < lead->smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    at += 1 + static_cast<std::size_t>(lead->continuations);
    return value;
}

std::optional<std::string> cp437OfUtf8Text(std::string_view text) {
    const auto beyondAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    // Pure ASCII, the empty text included, gives none as well, so none alone does not mean
    // malformed text.
    if (std::none_of(text.begin(), text.end(), beyondAscii)) {
        return std::nullopt;
    }
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> codePoint = decodeUtf8At(text, at);
        if (!codePoint) {
            return std::nullopt;
        }
        const std::optional<std::uint8_t> byte =
            *codePoint < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*codePoint))
                              : unicodeToCp437(*codePoint);
        if (!byte) {
            return std::nullopt;
        }
        converted += static_cast<char>(*byte);
    }
    return converted;
}

std::string cp437FromEditedText(std::string_view text) {
    std::optional<std::string> converted = cp437OfUtf8Text(text);
    return converted ? std::move(*converted) : std::string(text);
}

}  // namespace qv
