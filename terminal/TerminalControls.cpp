/*
 * Builds one fixed set of ECMA-48 control strings, shared by reference after the first call, and
 * joins the strings of whichever set it is called on into the sequences that enter and leave
 * full-screen mode.
 */
#include "terminal/TerminalControls.h"

namespace qv {

namespace {

// CUP with its defaults left out: row 1, column 1 are not sent.
std::string ecma48CursorPosition(int row, int column) {
    // Positions counted from 0 are sent counted from 1: row 4, column 0 gives ESC [5H, and row 4,
    // column 9 gives ESC [5;10H.
    std::string sequence = "\x1b[" + std::to_string(row + 1);
    if (column > 0) {
        sequence += ';' + std::to_string(column + 1);
    }
    return sequence + 'H';
}

// Normal before bright makes the index the colour number: with bases 30 and 90, entry 9 is 90 + 1,
// so ESC [91m.
std::vector<std::string> sgrColours(int normal, int bright) {
    std::vector<std::string> colours;
    for (int base : {normal, bright}) {
        for (int colour = 0; colour < 8; ++colour) {
            colours.push_back("\x1b[" + std::to_string(base + colour) + "m");
        }
    }
    return colours;
}

TerminalControls makeEcma48Controls() {
    TerminalControls controls;
    controls.moveCursor = ecma48CursorPosition;
    controls.clearScreen = "\x1b[2J";
    controls.resetAttributes = "\x1b[0m";
    controls.bold = "\x1b[1m";
    controls.blink = "\x1b[5m";
    controls.reverse = "\x1b[7m";
    controls.boldOff = "\x1b[22m";
    controls.blinkOff = "\x1b[25m";
    controls.foreground = sgrColours(30, 90);
    controls.background = sgrColours(40, 100);
    controls.showCursor = "\x1b[?25h";
    controls.hideCursor = "\x1b[?25l";
    controls.enterAlternateScreen = "\x1b[?1049h";
    controls.leaveAlternateScreen = "\x1b[?1049l";
    controls.normalKeypad = "\x1b[?1l\x1b>";
    return controls;
}

}  // namespace

std::string TerminalControls::enterFullScreen() const {
    // The switch comes first, so that the clearing falls on the alternate screen and spares the
    // earlier picture.
    return enterAlternateScreen + normalKeypad + resetAttributes + clearScreen;
}

std::string TerminalControls::leaveFullScreen() const {
    return resetAttributes + showCursor +
           (leaveAlternateScreen.empty() ? clearScreen : leaveAlternateScreen);
}

const TerminalControls& ecma48Controls() {
    static const TerminalControls controls = makeEcma48Controls();
    return controls;
}

}  // namespace qv
