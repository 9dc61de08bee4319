/*
 * Builds the goodbye lines as plain text without a line end; a helper chooses singular or plural.
 */
#include "bbshost/session/SessionFarewell.h"

namespace qv {

namespace {

std::string count(std::uint32_t number, const char* unit) {
    return std::to_string(number) + " " + unit + (number == 1 ? "" : "s");
}

}  // namespace

std::string idleLimitFarewell(std::uint32_t idleSeconds) {
    // 60 gives "1 minute", 90 gives "90 seconds" and 0 gives "0 minutes".
    const std::string howLong =
        idleSeconds % 60 == 0 ? count(idleSeconds / 60, "minute") : count(idleSeconds, "second");
    return "No key for " + howLong + ": goodbye.";
}

std::string timeLimitFarewell() {
    return "Your time is up: goodbye.";
}

}  // namespace qv
