// A terminal's window size in character cells.
#pragma once

namespace qv {

struct TerminalSize {
    int columns = 0;
    int rows = 0;
};

}  // namespace qv
