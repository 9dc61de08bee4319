/*
 * Builds the last bytes sent to a terminal, and works out from the bytes already sent whether that
 * ending has to show the cursor again.
 */
#include "bbshost/screen/TerminalEnding.h"

#include "base/TextAttribute.h"

namespace qv {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";

}  // namespace

bool cursorHiddenAfter(std::string_view bytes, bool hiddenBefore) {
    const std::size_t hidden = bytes.rfind(kHideCursor);
    const std::size_t shown = bytes.rfind(kShowCursor);
    if (hidden == std::string_view::npos && shown == std::string_view::npos) {
        return hiddenBefore;
    }
    // npos is the largest size_t, so a bare hidden > shown would take a missing hide for the later
    // of the two; the npos tests keep that out.
    return shown == std::string_view::npos || (hidden != std::string_view::npos && hidden > shown);
}

std::string terminalEnding(const TerminalForms* forms, bool cursorHidden) {
    std::string ending;
    if (forms != nullptr) {
        if (cursorHidden) {
            ending += kShowCursor;
        }
        // From a colour not known: the kind's full reset.
        ending += forms->colourForm(std::nullopt, attribute::kNormal);
    }
    ending += "\r\n";
    return ending;
}

}  // namespace qv
