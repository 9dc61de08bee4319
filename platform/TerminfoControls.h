// The controls of a terminal as its terminfo entry gives them (ncurses'
// libtinfo). The only user of libtinfo: the rest of the system sees plain
// TerminalControls.
#pragma once

#include <optional>
#include <string>

#include "platform/TerminalControls.h"

namespace qv {

// The controls of the terminal type (as TERM names it), with the padding
// delays of old terminals left out; none when the terminfo database has no
// entry for it, with why in reason.
std::optional<TerminalControls> terminfoControls(const std::string& terminalType,
                                                 std::string& reason);

// The controls of the terminal that TERM names, for a program that draws
// full screens: none, with why in reason, when TERM is not set, names no
// known terminal, or names one that cannot address its cursor.
std::optional<TerminalControls> fullScreenControls(std::string& reason);

}  // namespace qv
