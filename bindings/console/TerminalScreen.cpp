/*
 * Each present enters full-screen mode while nothing has been shown yet, then checks for a resize,
 * then draws, so an invalidation already takes effect in the same frame.
 */
#include "bindings/console/TerminalScreen.h"

namespace qv {

TerminalScreen::TerminalScreen(Terminal& terminal, GlyphEncoding encoding,
                               const TerminalControls& controls)
    : terminal_(terminal),
      controls_(controls),
      presenter_(terminal, encoding, PcScreen::kRows, controls) {}

void TerminalScreen::present(const PcScreen& screen) {
    if (!presenter_.presented()) {
        terminal_.enterFullScreen(controls_);
    }
    if (terminal_.takeResize()) {
        presenter_.invalidate();
    }
    presenter_.present(screen);
}

}  // namespace qv
