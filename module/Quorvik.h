// The module's main routine, shared by the console build and the extension.
#pragma once

#include <cstdint>

#include "host/HostServices.h"
#include "input/KeySource.h"

namespace qv {

// Runs the module until the caller presses Esc. makeKeySource makes the key
// reader of the build (makeConsoleKeySource or makeQueuedKeySource). Returns
// 0 after a normal run; 1 when the module cannot start: the caller's terminal
// lacks ANSI or AVATAR, TOPFILES.IDX is missing or holds no entry, or no key
// reader could be made.
std::int16_t runQuorvik(HostServices& host, KeySourceFactory makeKeySource);

}  // namespace qv
