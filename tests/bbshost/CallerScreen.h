// What a caller sees: the bytes bbshost sent, shown by the system's own
// ANSI and AVATAR interpreter on an 80 x 25 PC screen, as a RecordedScreen
// so that it compares (and prints) like the recording binding's.
#pragma once

#include <string>

#include "console/TerminalInterpreter.h"
#include "platform/PcScreen.h"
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
