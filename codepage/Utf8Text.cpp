#include "codepage/Utf8Text.h"

#include <algorithm>

#include "codepage/Cp437.h"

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
    if (!lead || text.size() - at <= static_cast<std::size_t>(lead->continuations)) {
        return std::nullopt;
    }
    char32_t value = lead->bits;
    for (int k = 1; k <= lead->continuations; ++k) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
        if (!isContinuation(next)) {
            return std::nullopt;
        }
        value = value << 6 | char32_t(next & 0x3F);
    }
    if (value < lead->smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    at += 1 + static_cast<std::size_t>(lead->continuations);
    return value;
}

namespace {

// The code page 437 byte of the character at text[at], with at moved past
// it; none for a byte that begins no well-formed sequence or a character
// that the code page lacks.
std::optional<std::uint8_t> cp437ByteAt(std::string_view text, std::size_t& at) {
    const std::optional<char32_t> codePoint = decodeUtf8At(text, at);
    if (!codePoint) {
        return std::nullopt;
    }
    return *codePoint < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*codePoint))
                             : unicodeToCp437(*codePoint);
}

// true when every character of text is one that cp437ByteAt takes.
bool isCp437AsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (!cp437ByteAt(text, at)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Text of the code page fails the test within its first bytes beyond ASCII,
// before anything is copied.
std::optional<std::string> cp437OfUtf8Text(std::string_view text) {
    const auto beyondAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    const auto firstBeyond = std::find_if(text.begin(), text.end(), beyondAscii);
    if (firstBeyond == text.end() ||
        !isCp437AsUtf8(text.substr(static_cast<std::size_t>(firstBeyond - text.begin())))) {
        return std::nullopt;
    }
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        converted += static_cast<char>(*cp437ByteAt(text, at));
    }
    return converted;
}

std::string cp437FromEditedText(std::string_view text) {
    std::optional<std::string> converted = cp437OfUtf8Text(text);
    return converted ? std::move(*converted) : std::string(text);
}

}  // namespace qv
