/*
 * Enters full-screen mode before the first drawing, and invalidates the presenter after a resize
 * so that stale output is not kept.
 */
#include "host/console/TerminalScreen.h"

namespace qv {

TerminalScreen::TerminalScreen(Terminal& terminal, GlyphEncoding encoding)
    : terminal_(terminal), presenter_(terminal, encoding) {}

void TerminalScreen::present(const PcScreen& screen) {
    if (!presenter_.presented())
        terminal_.enterFullScreen();
    if (terminal_.takeResize())
        presenter_.invalidate();
    presenter_.present(screen);
}

}  // namespace qv
