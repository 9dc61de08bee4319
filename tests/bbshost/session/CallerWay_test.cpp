// The caller's way in, from the line and the environment: the web launcher's
// word first, then telnet, then an SSH session.
#include "bbshost/session/CallerWay.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct WayCase {
    bool telnet;
    const char* sshConnection;
    const char* callerVariable;
    CallerWay way;
};

TEST(CallerWay, IsDecidedByTheLauncherThenTelnetThenSsh) {
    const char* ssh = "192.0.2.7 50022 192.0.2.1 22";
    const WayCase cases[] = {
        {false, nullptr, nullptr, CallerWay::kOther},
        {true, nullptr, nullptr, CallerWay::kTelnet},
        {false, ssh, nullptr, CallerWay::kSsh},
        {false, "", nullptr, CallerWay::kOther},
        // A listener started from an SSH login hands SSH_CONNECTION on.
        {true, ssh, nullptr, CallerWay::kTelnet},
        {false, ssh, "web", CallerWay::kWeb},
        {false, nullptr, "web", CallerWay::kWeb},
        {false, nullptr, "telnet", CallerWay::kOther},
    };
    for (const WayCase& c : cases) {
        EXPECT_EQ(callerWayOf(c.telnet, c.sshConnection, c.callerVariable), c.way)
            << "telnet " << c.telnet << ", SSH_CONNECTION "
            << (c.sshConnection ? c.sshConnection : "unset") << ", BBSHOST_CALLER "
            << (c.callerVariable ? c.callerVariable : "unset");
    }
}

}  // namespace
}  // namespace qv
