// What the host takes from a DOOR32.SYS for the session: the caller's
// connection, the node, the terminal kind, the time left and the names for
// the log. The names never go into a path or a command.
#pragma once

#include <cstdint>
#include <string>

#include "base/Result.h"
#include "bbshost/doors/DropFile.h"

namespace qv {

struct DropFileSession {
    // The inherited socket of a telnet caller (comm type 2); -1 for the
    // local terminal (comm type 0), which is the host's standard input and
    // output.
    int socket = -1;
    std::uint16_t node = 0;
    TerminalKind terminal = kDefaultTerminalKind;
    std::int32_t minutesLeft = 0;
    std::string handle;    // the caller's handle, for the log
    std::string realName;  // for the log
};

// The session of drop. Comm type 1 (a serial port) is refused; for comm
// type 2 the handle must be a connected stream socket open in this process,
// which is then kept from every program the host starts; any other handle
// is refused, naming what it is ("comm handle 5 is not a socket (a regular
// file)").
// Fails with "PATH:LINE: reason".
Result<DropFileSession> dropFileSession(const DropFile& drop, const std::string& path);

}  // namespace qv
