/*
 * Turns control bytes into calls on a TeletypeScreen, which keeps the cursor itself.
 */
#include "platform/Teletype.h"

#include <algorithm>

#include "base/ControlBytes.h"

namespace qv {

bool isTeletypeControl(std::uint8_t ch) {
    // Keep this list in step with the cases of applyTeletypeControl.
    return ch == control::kBell || ch == control::kBackspace || ch == control::kTab ||
           ch == control::kLineFeed || ch == control::kCarriageReturn;
}

bool applyTeletypeControl(TeletypeScreen& screen, std::uint8_t ch) {
    switch (ch) {
        case control::kBell:
            screen.bell();
            return true;
        case control::kBackspace:
            screen.setTeletypeColumn(std::max(screen.teletypeColumn() - 1, 0));
            return true;
        case control::kTab:
            // Draws before testing, so a tab on a stop still moves: column 5 goes to 8, column 8
            // to 16. A wrap to column 0 also ends it.
            do {
                screen.drawGlyph(' ');
            } while (screen.teletypeColumn() % kTabWidth != 0);
            return true;
        case control::kLineFeed:
            screen.lineFeed();
            return true;
        case control::kCarriageReturn:
            screen.setTeletypeColumn(0);
            return true;
        default:
            return false;
    }
}

}  // namespace qv
