// The byte forms of the terminal kinds a caller may have, each the cheapest
// its kind offers:
// - ANSI: the ECMA-48 control sequences that ANSI.SYS-class terminals know
//   (CUU, CUD, CUF, CUB, CUP, EL, ED 2, SGR 0, 1, 5, 30-37, 40-47), with CR,
//   LF and BS for short moves. A black background is always the terminal's
//   default one, reached through SGR 0, never SGR 40, so that a terminal
//   whose black differs from its background shows no bands.
// - AVATAR/0 (FSC-0025): ^L, ^Y and ^V^A to ^V^H, with CR, LF and BS.
// - AVATAR/0+ (FSC-0037) adds, of what is shorter here, ^V^L (clear area).
// Colours are PC attributes (foreground, background, bit 3 bright, bit 7
// blink); positions count from 1. An ANSI terminal shows the bright
// foregrounds in one of two colour forms: ANSI.SYS's, bold (SGR 1) with SGR
// 30-37, or the xterm family's SGR 90-97 (aixterm's), for terminals that
// draw bold in the normal colour. Backgrounds are 40-47 in both: the PC's
// bit 7 is blink, not a bright background.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bbshost/screen/ScreenImage.h"

namespace qv {

// What the host knows of the caller's terminal: where its cursor is and
// which colour is in force, each none when not known.
enum class ColourForm { kBoldBright, kBrightCodes };

struct TerminalState {
    std::optional<ScreenPosition> cursor;
    std::optional<std::uint8_t> colour;
};

class TerminalForms {
  public:
    virtual ~TerminalForms() = default;

    // Appends the cheapest move of the cursor to `to` and records it.
    void move(TerminalState& state, ScreenPosition to, std::string& out) const;
    // Appends the cheapest change of the colour in force to `to` and
    // records it.
    void colour(TerminalState& state, std::uint8_t to, std::string& out) const;

    // The cheapest move; from is the cursor when known.
    virtual std::string moveForm(std::optional<ScreenPosition> from, ScreenPosition to) const = 0;
    // The cheapest colour change; from is the colour in force when known.
    virtual std::string colourForm(std::optional<std::uint8_t> from, std::uint8_t to) const = 0;
    // Clears from the cursor to the end of its row in the colour in force;
    // the cursor stays.
    virtual std::string clearToEndOfLine() const = 0;
    // Appends a clear of the whole screen, on blank's background where the
    // kind can, and records what it leaves in force; returns the blank it
    // leaves in every cell.
    virtual ScreenCell clearScreen(TerminalState& state, ScreenCell blank,
                                   std::string& out) const = 0;
    // The fewest equal glyphs worth a repeat form, 0 when the kind has none.
    virtual int shortestRepeat() const { return 0; }
    // byte count times (count 1..255); the cursor moves as if drawn.
    virtual std::string repeat(std::uint8_t, int) const { return {}; }
    // Whether clearArea may be used.
    virtual bool clearsAreas() const { return false; }
    // Clears rows x columns cells from the cursor (included) in attribute,
    // which is in force afterwards; the cursor stays.
    virtual std::string clearArea(std::uint8_t, int, int) const { return {}; }
};

// The forms of each kind that addresses its cursor, as the kinds' table
// (TerminalKind) names them; colours is the ANSI forms' colour form, which
// the AVATAR forms have no use for.
const TerminalForms& ansiForms(ColourForm colours);
const TerminalForms& avatarForms(ColourForm colours);
const TerminalForms& avatarPlusForms(ColourForm colours);

}  // namespace qv
