// The teletype rules of the PC's character output, as DOS's console and
// the BIOS's teletype service apply them: BEL rings, BS moves one column
// back (never before the first), TAB writes spaces up to the next tab stop
// (every 8 columns), LF moves one row down (scrolling at the bottom), CR
// moves to the first column. The screens that take the module's text (the
// console binding's PC screen, the host's model of the caller's screen, the
// tests' recording screen) apply them through applyTeletypeControl.
#pragma once

#include <cstdint>

namespace qv {

constexpr int kTabWidth = 8;

// A screen that takes teletype output.
class TeletypeScreen {
  public:
    virtual ~TeletypeScreen() = default;

    // The cursor's column, counted from 0.
    virtual int teletypeColumn() const = 0;
    virtual void setTeletypeColumn(int column) = 0;
    // The cursor one row down; at the bottom the screen scrolls up instead.
    virtual void lineFeed() = 0;
    // ch drawn at the cursor in the colour in force, the cursor one column
    // on; after the last column to the first column of the next row.
    virtual void drawGlyph(std::uint8_t ch) = 0;
    // BEL; a screen without a bell does nothing.
    virtual void bell() {}
};

// Whether ch is one of the teletype's controls: BEL, BS, TAB, LF, CR.
bool isTeletypeControl(std::uint8_t ch);

// Applies ch to screen when it is a teletype control and says so; false,
// with nothing done, for any other byte.
bool applyTeletypeControl(TeletypeScreen& screen, std::uint8_t ch);

}  // namespace qv
