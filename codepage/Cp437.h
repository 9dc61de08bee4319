// Code page 437, the character set of every text in the board's files, and
// its mapping to Unicode. Bytes 1 to 31 and 127 map to the glyphs the PC
// shows for them in text memory; byte 0 maps to a space.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

// The Unicode code point the PC shows for a byte of text memory.
char32_t cp437ToUnicode(std::uint8_t byte);

// The same glyph encoded in UTF-8 (one to three bytes); the view stays valid
// for the life of the program.
std::string_view cp437ToUtf8(std::uint8_t byte);

// The byte that shows a code point, or none when code page 437 has no such
// glyph. U+0020 gives 20h (not the 0 that also shows as a space).
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

}  // namespace qv
