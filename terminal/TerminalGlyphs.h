// How a byte of PC text memory is sent to a terminal or a text stream.
#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

enum class GlyphEncoding {
    kUtf8,   // the glyph of code page 437, in UTF-8
    kCp437,  // the code page 437 byte itself, for a terminal that is not UTF-8
};

// The bytes that show ch. In raw code page 437 the bytes that a terminal
// would act on instead of drawing them (the C0 controls 00h..1Fh, 7Fh, and
// 80h..9Fh, which are C1 controls to an 8-bit terminal: 9Bh starts a
// control sequence) are sent as a near ASCII picture, so that no text of a
// display file can control the terminal.
std::string_view terminalGlyph(std::uint8_t ch, GlyphEncoding encoding);

}  // namespace qv
