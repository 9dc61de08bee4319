// How a session leaves the caller's terminal, as the host found it: the
// cursor shown again where something the host sent hid it, the colour
// reset (SGR 0 for ANSI, ^V^A 07 for AVATAR, whose terminals start in light
// grey), and the cursor on a fresh line after the module's last text
// (CR LF), so that what the caller's side writes next (a door's BBS, a
// shell) starts clean and in its own colours.
#pragma once

#include <string>
#include <string_view>

#include "bbshost/screen/TerminalForms.h"

namespace qv {

// Whether the caller's cursor is hidden once bytes that may hide or show it
// (DECTCEM: Esc [ ? 25 l, Esc [ ? 25 h) have gone to it, from hiddenBefore:
// the last of the two in bytes decides, hiddenBefore stands without either.
bool cursorHiddenAfter(std::string_view bytes, bool hiddenBefore);

// The last bytes of a session on a kind that addresses its cursor (forms),
// or on a teletype (forms null: CR LF alone, no control sequence).
std::string terminalEnding(const TerminalForms* forms, bool cursorHidden);

}  // namespace qv
