// Control-key shortcuts for the cursor keys (the WordStar diamond).
#pragma once

#include <cstdint>

namespace qv {

// The extended code of the first control key in the table whose character
// equals the code's low byte (Ctrl-S Left, Ctrl-D Right, Ctrl-E Up, Ctrl-X
// Down, Ctrl-A Home, Ctrl-F End, Ctrl-G Del, Ctrl-V Ins, Ctrl-R PgUp, Ctrl-C
// PgDn, Ctrl-H stays 8); any other code comes back unchanged. The high byte is
// not looked at.
std::uint16_t translateControlKey(std::uint16_t code);

}  // namespace qv
