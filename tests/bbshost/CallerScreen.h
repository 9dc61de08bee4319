// What a caller sees: the bytes bbshost sent, shown by the system's own
// ANSI and AVATAR interpreter on an 80 x 25 PC screen (or by a terminal that
// knows AVATAR/0 alone), as a RecordedScreen so that it compares (and
// prints) like the recording binding's.
#pragma once

#include <ostream>
#include <string>

#include "bbshost/screen/ScreenImage.h"
#include "console/TerminalInterpreter.h"
#include "platform/PcScreen.h"
#include "tests/bbshost/AvatarTerminal.h"
#include "tests/support/RecordingHost.h"

namespace qv {

inline RecordedScreen callerScreen(const std::string& bytes) {
    PcScreen screen;
    RecordedScreen shown;
    {
        TerminalInterpreter interpreter(screen, WindowRect{0, 0, 80, 25}, 0);
        interpreter.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        interpreter.flush();
        const std::uint8_t* cells = screen.visibleCells();
        for (int row = 1; row <= RecordedScreen::kRows; ++row) {
            for (int column = 1; column <= RecordedScreen::kColumns; ++column) {
                const std::size_t at = (static_cast<std::size_t>(row - 1) * 80 + (column - 1)) * 2;
                shown.at(column, row) = Cell{cells[at], cells[at + 1]};
            }
        }
    }
    return shown;
}

// Where the caller's cursor stands after the bytes, as the system's
// interpreter places it.
inline ScreenPosition callerCursor(const std::string& bytes) {
    PcScreen screen;
    TerminalInterpreter interpreter(screen, WindowRect{0, 0, 80, 25}, 0);
    interpreter.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    interpreter.flush();
    return ScreenPosition{interpreter.window().cursorX() + 1, interpreter.window().cursorY() + 1};
}

// The same for a terminal of AVATAR/0 (or with plus AVATAR/0+) alone.
inline ScreenPosition avatarCursor(const std::string& bytes, bool plus, bool wrapLate = false) {
    AvatarTerminal terminal(plus, wrapLate);
    terminal.feed(bytes);
    return ScreenPosition{terminal.cursorColumn(), terminal.cursorRow()};
}

inline void PrintTo(const ScreenPosition& position, std::ostream* out) {
    *out << "column " << position.column << ", row " << position.row;
}

// The screen as a person sees it: the foreground of a blank, which shows
// nowhere, made 7, so that screens compare by what they show.
inline RecordedScreen looks(RecordedScreen screen) {
    for (int row = 1; row <= RecordedScreen::kRows; ++row) {
        for (int column = 1; column <= RecordedScreen::kColumns; ++column) {
            Cell& cell = screen.at(column, row);
            if (cell.ch == ' ') {
                cell.attribute = static_cast<std::uint8_t>((cell.attribute & 0xF0) | 0x07);
            }
        }
    }
    return screen;
}

// What a terminal of AVATAR/0 (or with plus AVATAR/0+) shows of the bytes,
// wrapping after column 80 at once or (wrapLate) on the next glyph; faults
// gets what such a terminal does not know.
inline RecordedScreen avatarScreen(const std::string& bytes, bool plus,
                                   std::vector<std::string>* faults = nullptr,
                                   bool wrapLate = false) {
    AvatarTerminal terminal(plus, wrapLate);
    terminal.feed(bytes);
    if (faults != nullptr) {
        *faults = terminal.faults();
    }
    return terminal.screen();
}

// The row (1 to 25) on which a cell of the list area carries the attribute,
// 0 when none does.
inline int rowWithAttribute(const RecordedScreen& screen, std::uint8_t attribute) {
    for (int row = 3; row <= 22; ++row) {
        for (int column = 1; column <= RecordedScreen::kColumns; ++column) {
            if (screen.at(column, row).attribute == attribute) {
                return row;
            }
        }
    }
    return 0;
}

}  // namespace qv
