#include "terminal/TerminalGlyphs.h"

#include "codepage/Cp437.h"

namespace qv {

namespace {

// ASCII pictures for 00h..1Fh: face, heart, arrows and the like.
constexpr std::string_view kC0Pictures = " @@***** o0MF!!*><|!PS_|^v><L-^v";
// ASCII letters for 80h..9Fh: Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò
// û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ without their accents.
constexpr std::string_view kC1Pictures = "CueaaaaceeeiiiAAEaAooouuyOUcLYPf";
constexpr std::string_view kHousePicture = "^";

static_assert(kC0Pictures.size() == 32 && kC1Pictures.size() == 32);

}  // namespace

std::string_view terminalGlyph(std::uint8_t ch, GlyphEncoding encoding) {
    if (encoding == GlyphEncoding::kUtf8) {
        return cp437ToUtf8(ch);
    }
    if (ch < 0x20) {
        return kC0Pictures.substr(ch, 1);
    }
    if (ch == 0x7F) {
        return kHousePicture;
    }
    if (ch >= 0x80 && ch < 0xA0) {
        return kC1Pictures.substr(ch - 0x80, 1);
    }
    // The byte itself: a view into a table of all bytes.
    static const struct Bytes {
        char all[256];
        Bytes() {
            for (int i = 0; i < 256; ++i) {
                all[i] = static_cast<char>(i);
            }
        }
    } bytes;
    return std::string_view(bytes.all + ch, 1);
}

}  // namespace qv
