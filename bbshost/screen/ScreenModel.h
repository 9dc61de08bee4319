// The screen the module draws for the caller: its screen operations applied
// to a ScreenImage as a DOS console applies them (80 x 25, columns and rows
// from 1, wrapping after column 80, scrolling below row 25), with the cursor
// and the colour in force. Nothing here is sent; the encoder sends what
// changed.
//
// - writeChar draws a byte at the cursor in the current colour and moves on;
//   CR, LF, BS and TAB move (TAB writes spaces up to the next tab stop, as the
//   console does), BEL rings the caller's bell, FF clears the screen.
// - writeText is writeChar for each byte, with LF moving to column 1 of the
//   next row.
// - writeData draws every byte as its glyph: text from the board's data never
//   acts as a control.
// The cells hold what the caller's PC screen shows: with code page 437 on the
// line, a byte the caller's terminal would take for a control (NUL, ^V, ^Y
// and Esc among the module's own text; every byte below 20h and 7Fh of the
// data) is stored as its printable stand-in.
#pragma once

#include <cstdint>
#include <string_view>

#include "bbshost/screen/ScreenImage.h"
#include "platform/Teletype.h"
#include "terminal/TerminalGlyphs.h"

namespace qv {

// The byte a cell holds for a glyph of the module's own text, and for one of
// the data.
std::uint8_t shownTextByte(std::uint8_t ch, GlyphEncoding glyphs);
std::uint8_t shownDataByte(std::uint8_t ch, GlyphEncoding glyphs);

class ScreenModel : private TeletypeScreen {
  public:
    explicit ScreenModel(GlyphEncoding glyphs) : glyphs_(glyphs) {}

    void writeChar(std::uint8_t ch);
    void writeText(std::string_view text);
    void writeData(std::string_view text);
    void moveCursor(int column, int row);
    void setColour(std::uint8_t attribute) { colour_ = attribute; }
    void clearToEndOfLine();
    void clearScreen();
    // A display file sent to the caller: the system's own interpreter draws
    // its bytes (code page 437) from the cursor, starting in the current
    // colour; the cursor ends where the file left it, the colour stays.
    void drawDisplayFile(std::string_view content);

    const ScreenImage& image() const { return image_; }
    ScreenPosition cursor() const { return cursor_; }
    std::uint8_t colour() const { return colour_; }

    // Whether anything was drawn since the last takeChanges, whether the
    // screen was cleared in that time, and how many bells rang; all reset.
    struct Changes {
        bool drawn = false;
        bool cleared = false;
        int bells = 0;
    };
    Changes takeChanges();
    bool changed() const { return changes_.drawn || changes_.bells > 0; }

  private:
    // The teletype's screen: shown is the byte the cell holds.
    int teletypeColumn() const override { return cursor_.column - 1; }
    void setTeletypeColumn(int column) override { cursor_.column = column + 1; }
    void lineFeed() override;
    void drawGlyph(std::uint8_t shown) override;
    void bell() override { ++changes_.bells; }

    GlyphEncoding glyphs_;
    ScreenImage image_;
    ScreenPosition cursor_;
    std::uint8_t colour_ = 0x07;
    Changes changes_;
};

}  // namespace qv
