// Code page 437 to Unicode: the glyphs a PC shows, and the way back.
#include "codepage/Cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

struct GlyphCase {
    std::uint8_t byte;
    const char* utf8;
};

TEST(Cp437, BytesMapToThePcGlyphs) {
    const GlyphCase cases[] = {
        {0x00, " "},       // NUL shows as a blank
        {0x01, "\u263A"},  // smiling face
        {0x0A, "\u25D9"},  // control bytes have pictures
        {0x1A, "\u2192"},  // the DOS end-of-file byte is an arrow
        {0x1B, "\u2190"}, {0x20, " "},      {0x41, "A"},      {0x7F, "\u2302"},  // house
        {0x80, "\u00C7"}, {0xB3, "\u2502"},  // the vertical bar of the top-files list
        {0xC4, "\u2500"},                    // the rule line
        {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFA, "\u00B7"},  // the default fill character
        {0xFF, "\u00A0"},
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(cp437ToUtf8(c.byte), std::string(c.utf8));
    }
}

TEST(Cp437, EveryGlyphButNulMapsBackToItsByte) {
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(byte))),
                  std::optional<std::uint8_t>(byte));
    }
    EXPECT_EQ(unicodeToCp437(U' '), std::optional<std::uint8_t>(0x20));
}

TEST(Cp437, CodePointsWithoutAGlyphHaveNoByte) {
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);  // euro sign
    EXPECT_EQ(unicodeToCp437(U'\U0001F600'), std::nullopt);
    EXPECT_EQ(unicodeToCp437(0x0A), std::nullopt);  // the LF itself has a picture, not a byte
}

}  // namespace
}  // namespace qv
