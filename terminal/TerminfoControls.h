// The controls of a terminal as its terminfo entry gives them (ncurses'
// libtinfo). The only user of libtinfo: the rest of the system sees plain
// TerminalControls.
#pragma once

#include <optional>
#include <string>

#include "base/Result.h"
#include "terminal/TerminalControls.h"

namespace qv {

// The controls of the terminal type (as TERM names it), with the padding
// delays of old terminals left out; fails, saying why, when the terminfo
// database has no entry for it.
Result<TerminalControls> terminfoControls(const std::string& terminalType);

// The controls of the terminal that TERM names, for a program that draws
// full screens: fails, saying why, when TERM is not set, names no known
// terminal, or names one that cannot address its cursor.
Result<TerminalControls> fullScreenControls();

}  // namespace qv
