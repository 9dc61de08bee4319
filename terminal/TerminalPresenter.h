// Mirrors the visible page of the emulated PC screen onto a terminal, in the
// terminal's own controls (TerminalControls): only the cells that changed
// since the last present are sent, each run after a cursor position, with
// the terminal's colours for the PC attributes.
//
// Attributes: the PC colours 0..7 map to the ANSI colours with red and blue
// swapped; a bright foreground (bit 3) is the bright colour on a terminal of
// 16 colours or more, and bold on one of 8; bit 7 is blink, as on a PC with
// blinking enabled, and the background stays one of the eight dark colours.
// A terminal without colours shows a bright foreground in bold and any
// background but black in reverse video. Controls that are plain SGR
// sequences are joined into one.
// Glyphs: as terminalGlyph gives them (UTF-8, or raw code page 437 with the
// bytes a terminal would act on replaced).
// The hardware cursor is placed last; a cursor shape with bit 13 set (the
// BIOS's "no cursor") hides it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PcScreen.h"
#include "terminal/TerminalControls.h"
#include "terminal/TerminalGlyphs.h"
#include "terminal/TerminalOutput.h"

namespace qv {

class TerminalPresenter : public ScreenPresenter {
  public:
    // The sink and the controls are not owned and outlive the presenter.
    // rows: how many rows of the screen are mirrored, from the top (at most
    // 25). Nothing is sent to a terminal that cannot address its cursor.
    TerminalPresenter(ByteSink& sink, GlyphEncoding encoding, int rows = PcScreen::kRows,
                      const TerminalControls& controls = ecma48Controls());

    void present(const PcScreen& screen) override;
    bool presented() const override { return presented_; }
    // Forgets what the terminal shows: the next present clears it and sends
    // every cell (after a resize, or when something else wrote to it).
    void invalidate();
    // How many rows are mirrored from now on (1 to 25); a change forgets
    // what the terminal shows. The rows below are cut, never sent.
    void setRows(int rows);

  private:
    // How the terminal shows one PC attribute.
    struct Rendition {
        int foreground = -1;  // ANSI colour number; -1 without colours
        int background = -1;
        bool bold = false;
        bool blink = false;
        bool reverse = false;
        bool operator==(const Rendition& other) const;
    };

    struct Shown {
        std::uint8_t ch = 0;
        std::uint8_t attribute = 0;
        bool known = false;
    };

    void presentRow(const std::uint8_t* cells, int row, int columns);
    void sendRun(const std::uint8_t* cells, int row, int from, int to);
    void moveTo(int row, int column);
    Rendition renditionOf(std::uint8_t attribute) const;
    void setAttribute(std::uint8_t attribute);
    std::vector<std::string_view> renditionChange(const Rendition& to) const;
    void sendControls(const std::vector<std::string_view>& controls);
    void sendGlyph(std::uint8_t ch);
    void placeCursor(const PcScreen& screen);

    ByteSink& sink_;
    GlyphEncoding encoding_;
    const TerminalControls& controls_;
    int rows_;
    int columns_ = 0;
    std::vector<Shown> shown_;
    std::optional<Rendition> rendition_;  // the terminal's attributes, when known
    int cursorRow_ = -1;                  // the terminal's cursor, -1 when unknown
    int cursorColumn_ = -1;
    std::optional<bool> cursorVisible_;
    bool presented_ = false;
    std::string out_;
};

}  // namespace qv
