// The bytes that turn the screen the caller holds into the screen the module
// has drawn, in the forms of the caller's terminal kind, as few as this
// finds:
// - only the cells that look different are drawn; a run of cells that look
//   the same between two changes is drawn again where that is cheaper than
//   moving over it;
// - the cursor goes by the cheapest form (CR, LF, BS, a relative or an
//   absolute move), the colour by the cheapest change, and a blank takes
//   whatever colour in force has its background;
// - a row's end is cleared (clear to end of line) where that is shorter and
//   then drawn again over the cleared cells as far as needed;
// - AVATAR repeats four or more equal glyphs with ^Y, and AVATAR/0+ clears
//   two or more blank rows at once with ^V^L;
// - a screen that is mostly new is cleared first, and so is one the caller's
//   terminal holds nothing known of.
// After the last column of a row the terminal's cursor is not known (some
// terminals wrap at once, others on the next glyph), so the next move is an
// absolute one; a blank in the last cell of the screen is cleared rather than
// drawn, as a glyph there scrolls a terminal that wraps at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bbshost/screen/ScreenImage.h"
#include "bbshost/screen/TerminalForms.h"
#include "terminal/TerminalGlyphs.h"

namespace qv {

// The bytes that draw a cell's byte: its UTF-8 form, or with code page 437
// the byte, or its stand-in where the terminal would act on it.
std::string_view encodedGlyph(std::uint8_t ch, GlyphEncoding glyphs);

class ScreenDifference {
  public:
    // The forms are not owned and outlive this.
    ScreenDifference(const TerminalForms& forms, GlyphEncoding glyphs)
        : forms_(forms), glyphs_(glyphs) {}

    // Appends to out what makes the terminal show drawn; shown (what it
    // holds, none when nothing is known) becomes drawn and state what the
    // terminal is left with.
    void send(const ScreenImage& drawn, std::optional<ScreenImage>& shown, TerminalState& state,
              std::string& out) const;

    // encodedGlyph in the encoding of the line.
    std::string_view glyph(std::uint8_t ch) const { return encodedGlyph(ch, glyphs_); }

  private:
    // Appends the changes of every row of drawn against shown.
    void sendRows(const ScreenImage& drawn, ScreenImage& shown, TerminalState& state,
                  std::string& out) const;
    // The rows from row on that are blank on one background in drawn and
    // differ in shown; 0 when there are none or the forms cannot clear areas.
    int blankRowsFrom(const ScreenImage& drawn, const ScreenImage& shown, int row) const;

    const TerminalForms& forms_;
    GlyphEncoding glyphs_;
};

}  // namespace qv
