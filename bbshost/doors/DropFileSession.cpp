/*
 * Turns a parsed drop file into the session's values, refusing a serial caller and checking a
 * telnet caller's descriptor before it is taken over; errors name the drop file's line.
 */
#include "bbshost/doors/DropFileSession.h"

#include <fcntl.h>

namespace qv {

Result<DropFileSession> dropFileSession(const DropFile& drop, const std::string& path) {
    DropFileSession session;
    session.node = drop.node;
    session.terminal = terminalOf(drop.emulation);
    session.minutesLeft = drop.minutesLeft;
    session.handle = drop.handle;
    session.realName = drop.realName;
    if (drop.commType == CommType::kSerial) {
        return failure(path +
                       ":1: comm type 1 (a serial port) is not supported; the host serves a "
                       "telnet socket (2) or the local terminal (0)");
    }
    if (drop.commType == CommType::kTelnet) {
        // F_GETFD fails on a descriptor that is not open, and the flags it returns are kept when
        // FD_CLOEXEC is added.
        int flags = ::fcntl(drop.commHandle, F_GETFD);
        if (flags < 0) {
            return failure(path + ":2: comm handle " + std::to_string(drop.commHandle) +
                           " is not an open descriptor of this process");
        }
        ::fcntl(drop.commHandle, F_SETFD, flags | FD_CLOEXEC);
        session.socket = drop.commHandle;
    }
    return session;
}

}  // namespace qv
