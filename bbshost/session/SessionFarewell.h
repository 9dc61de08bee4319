// The line a caller reads when the host ends the session at a limit, before
// the line drops: why, and goodbye.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// "No key for 5 minutes: goodbye." for an idle limit of 300 seconds; a limit
// that is not whole minutes is told in seconds ("No key for 90 seconds:
// goodbye.").
std::string idleLimitFarewell(std::uint32_t idleSeconds);
// "Your time is up: goodbye.", for the drop file's time limit.
std::string timeLimitFarewell();

}  // namespace qv
