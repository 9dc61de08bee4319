// The screen for a reader that is no terminal (a pipe, a file, a script):
// each time the text on the screen changed, the whole screen is written as
// plain lines, one per row with its trailing blanks cut, each glyph as
// terminalGlyph gives it, and followed by a
// line holding only a form feed (0Ch) that ends the frame. Colours and the
// cursor are left out; a change of colours alone writes no frame.
#pragma once

#include <string>

#include "platform/PcScreen.h"
#include "terminal/TerminalGlyphs.h"
#include "terminal/TerminalOutput.h"

namespace qv {

class TerminalTextPresenter : public ScreenPresenter {
  public:
    // The sink is not owned and outlives the presenter.
    TerminalTextPresenter(ByteSink& sink, GlyphEncoding encoding, int rows = PcScreen::kRows);

    void present(const PcScreen& screen) override;
    bool presented() const override { return presented_; }

    // The text of the screen as present would write it, without the frame end.
    static std::string screenText(const PcScreen& screen, GlyphEncoding encoding,
                                  int rows = PcScreen::kRows);

  private:
    ByteSink& sink_;
    GlyphEncoding encoding_;
    int rows_;
    std::string last_;
    bool presented_ = false;
};

}  // namespace qv
