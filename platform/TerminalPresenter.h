// Mirrors the visible page of the emulated PC screen onto a terminal that
// understands the ECMA-48 controls (xterm, tmux, the Linux console): only the
// cells that changed since the last present are sent, each run after a
// cursor position, with SGR colours for the PC attributes.
//
// Attributes: the PC colours 0..7 map to the ANSI colours with red and blue
// swapped; a bright foreground (bit 3) uses SGR 90..97; bit 7 is blink
// (SGR 5), as on a PC with blinking enabled, and the background stays one of
// the eight dark colours.
// Glyphs: as terminalGlyph gives them (UTF-8, or raw code page 437 with the
// bytes a terminal would act on replaced).
// The hardware cursor is placed last; a cursor shape with bit 13 set (the
// BIOS's "no cursor") hides it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/PcScreen.h"
#include "platform/TerminalGlyphs.h"
#include "platform/TerminalOutput.h"

namespace qv {

class TerminalPresenter : public ScreenPresenter {
  public:
    // The sink is not owned and outlives the presenter. rows: how many rows
    // of the screen are mirrored, from the top (at most 25).
    TerminalPresenter(ByteSink& sink, GlyphEncoding encoding, int rows = PcScreen::kRows);

    void present(const PcScreen& screen) override;
    bool presented() const override { return presented_; }
    // Forgets what the terminal shows: the next present clears it and sends
    // every cell (after a resize, or when something else wrote to it).
    void invalidate();

  private:
    struct Shown {
        std::uint8_t ch = 0;
        std::uint8_t attribute = 0;
        bool known = false;
    };

    void presentRow(const std::uint8_t* cells, int row, int columns);
    void sendRun(const std::uint8_t* cells, int row, int from, int to);
    void moveTo(int row, int column);
    void setAttribute(std::uint8_t attribute);
    void sendGlyph(std::uint8_t ch);
    void placeCursor(const PcScreen& screen);

    ByteSink& sink_;
    GlyphEncoding encoding_;
    int rows_;
    int columns_ = 0;
    std::vector<Shown> shown_;
    std::optional<std::uint8_t> attribute_;  // the terminal's colours, when known
    int cursorRow_ = -1;                     // the terminal's cursor, -1 when unknown
    int cursorColumn_ = -1;
    std::optional<bool> cursorVisible_;
    bool presented_ = false;
    std::string out_;
};

}  // namespace qv
