/*
 * Picks the caller's way by the first test that matches, from arguments alone; a thin wrapper
 * feeds it the process's environment.
 */
#include "bbshost/session/CallerWay.h"

#include <cstdlib>
#include <cstring>

namespace qv {

CallerWay callerWayOf(bool telnet, const char* sshConnection, const char* callerVariable) {
    // Only the exact value counts: "Web" with telnet true falls through and gives kTelnet.
    if (callerVariable != nullptr && std::strcmp(callerVariable, kWebCaller) == 0) {
        return CallerWay::kWeb;
    }
    if (telnet) {
        return CallerWay::kTelnet;
    }
    // A variable that is set but empty counts as not set.
    if (sshConnection != nullptr && *sshConnection != '\0') {
        return CallerWay::kSsh;
    }
    return CallerWay::kOther;
}

CallerWay callerWayFromEnvironment(bool telnet) {
    return callerWayOf(telnet, std::getenv("SSH_CONNECTION"), std::getenv(kCallerVariable));
}

}  // namespace qv
