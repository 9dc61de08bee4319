// ncurses drawing the same screens on a terminal of TERM=pcansi (ANSI.SYS-
// class PC terminal programs) with default colours: the bytes of each
// refresh, as curses's own optimiser sends them, its cursor left where the
// module's is. Rows 1 to 24, pcansi's size (the module draws no more).
#pragma once

#include <cstddef>
#include <vector>

#include "bench/screen/HostSteps.h"

namespace qv {

// The bytes ncurses sends for each step's screen and cursor after the step
// before (the first from a terminal it knows nothing of); none when pcansi
// cannot be had.
std::vector<std::size_t> cursesSteps(const std::vector<StepResult>& steps);

}  // namespace qv
