// Small routines on 8-bit strings: a heap copy of a text, a directory path
// made to end in a backslash, and the conversions between plain texts and
// counted strings (a length byte followed by that many characters, no
// terminator, so 0 to 255 characters).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The longest text a counted string holds.
constexpr std::size_t kCountedMaxLength = 255;

// A counted string in its largest form: the length byte, then the characters.
using CountedText = std::array<std::uint8_t, kCountedMaxLength + 1>;

// A heap copy of the NUL-terminated text: length + 1 bytes from
// new (std::nothrow) char[]. Null for a null text or when the memory runs
// out; an empty text gives a one-byte copy. Release it with freeText.
char* duplicateText(const char* text);

// Releases a copy made by duplicateText; null is allowed.
void freeText(char* text);

// path with a backslash appended unless it already ends in one. An empty
// path stays empty: it names the current directory, and a lone backslash
// would name the root instead.
std::string pathWithBackslash(std::string_view path);

// The characters of the counted string that starts at counted, reading no
// more than available bytes (the length byte included): a length byte that
// claims more than the buffer holds gives only the characters present.
// When length is given it receives the number of characters taken. A null
// counted or an available of 0 gives an empty text.
std::string fromCounted(const std::uint8_t* counted, std::size_t available,
                        std::uint16_t* length = nullptr);
std::string fromCounted(const CountedText& counted, std::uint16_t* length = nullptr);

// text as a counted string, cut to its first 255 characters; the bytes after
// the kept characters are 0.
CountedText toCounted(std::string_view text);

}  // namespace qv
