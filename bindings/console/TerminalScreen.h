// The screen of quorvik-console on a real terminal: the terminal presenter,
// with the terminal put into its full-screen mode at the first present. A
// run that ends before it ever waits for a key (the index is missing) thus
// leaves the terminal's own screen alone, and its message can be shown there.
// The rows of the PC screen that the terminal's window holds are shown, at
// most 25; the module's screen takes 24, and whatever a display file draws
// below the window is cut, so that the terminal never scrolls the module's
// screen. A terminal that will not say its size is taken as 24 rows. After a
// resize the whole screen is sent again.
#pragma once

#include "terminal/Terminal.h"
#include "terminal/TerminalPresenter.h"

namespace qv {

class TerminalScreen : public ScreenPresenter {
  public:
    // The terminal and its controls are not owned and outlive the screen.
    TerminalScreen(Terminal& terminal, GlyphEncoding encoding, const TerminalControls& controls);

    void present(const PcScreen& screen) override;
    bool presented() const override { return presenter_.presented(); }

  private:
    // The rows to show: those of the window (the module's 24 when the
    // terminal will not say), at most the PC screen's 25.
    int shownRows() const;

    Terminal& terminal_;
    const TerminalControls& controls_;
    TerminalPresenter presenter_;
};

}  // namespace qv
