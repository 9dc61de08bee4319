/*
 * Puts the terminal into full-screen mode before the first drawing, then passes each screen to the
 * presenter, refitting the row count after a resize.
 */
#include "bindings/console/TerminalScreen.h"

#include <algorithm>
#include <optional>

namespace qv {

TerminalScreen::TerminalScreen(Terminal& terminal, GlyphEncoding encoding,
                               const TerminalControls& controls)
    : terminal_(terminal),
      controls_(controls),
      presenter_(terminal, encoding, PcScreen::kRows, controls) {}

int TerminalScreen::shownRows() const {
    constexpr int kModuleRows = 24;
    const std::optional<TerminalSize> size = terminal_.size();
    // A window of 50 rows gives 25, one of 10 gives 10, and an unknown or zero size gives 24.
    return std::clamp(size && size->rows > 0 ? size->rows : kModuleRows, 1, PcScreen::kRows);
}

void TerminalScreen::present(const PcScreen& screen) {
    if (!presenter_.presented()) {
        terminal_.enterFullScreen(controls_);
        presenter_.setRows(shownRows());
    }
    if (terminal_.takeResize()) {
        presenter_.invalidate();
        presenter_.setRows(shownRows());
    }
    presenter_.present(screen);
}

}  // namespace qv
