// The control strings of one kind of terminal, as the presenter and the
// full-screen mode send them. Plain data, so that what produces bytes from
// them is tested with strings; terminfoControls (TerminfoControls.h) fills it
// from the terminal's terminfo entry, ecma48Controls gives a fixed set.
//
// An empty string means that the terminal has no such control.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv {

struct TerminalControls {
    // The sequence that puts the cursor at row and column, counted from 0;
    // empty when the terminal cannot address its cursor.
    std::function<std::string(int row, int column)> moveCursor;
    std::string clearScreen;
    std::string resetAttributes;  // all attributes and colours off
    std::string bold;
    std::string blink;
    std::string reverse;
    // Single attributes off; terminfo has none, so there the presenter resets
    // all and sets again what stays.
    std::string boldOff;
    std::string blinkOff;
    // By ANSI colour number (0 black, 1 red, ... 7 white, 8..15 bright):
    // none on a monochrome terminal, 8 or 16.
    std::vector<std::string> foreground;
    std::vector<std::string> background;
    std::string showCursor;
    std::string hideCursor;
    std::string enterAlternateScreen;
    std::string leaveAlternateScreen;
    std::string normalKeypad;  // cursor keys and keypad send their normal codes

    bool addressesCursor() const { return static_cast<bool>(moveCursor); }
    int colours() const { return static_cast<int>(foreground.size()); }

    // Into the full-screen mode: the alternate screen where there is one,
    // the normal keypad, attributes off, the screen cleared.
    std::string enterFullScreen() const;
    // Out of it: attributes off, the cursor shown, the screen from before
    // back; without an alternate screen the picture is cleared away.
    std::string leaveFullScreen() const;
};

// The controls of an ECMA-48 terminal with 16 colours (SGR 30..37 and 90..97,
// 40..47), the alternate screen of xterm and the short forms of cursor
// position: the fixed set for tests and measurements.
const TerminalControls& ecma48Controls();

}  // namespace qv
