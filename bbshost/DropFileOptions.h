// The host's options completed from a drop file, and the host's own log
// lines of a session.
#pragma once

#include <optional>
#include <string>

#include "bbshost/HostOptions.h"
#include "bbshost/doors/DropFileSession.h"
#include "bbshost/session/CallerSession.h"

namespace qv {

// Takes the node and the terminal kind of the drop file's session where the
// command line gave none (--node, --terminal).
void applyDropFile(HostOptions& options, const DropFileSession& session);

// "session start: node 3, user ann, terminal ANSI"; user "-" when unknown,
// its control bytes shown as "?" and cut after 40 bytes ("...") when longer;
// ", from 192.0.2.7 port 50112" after it for an SSH caller.
std::string sessionStartLine(const HostOptions& options, const std::string& user);
// "session end: node 3, user ann, terminal ANSI, extension returned" (or
// "carrier lost", "carrier lost, write limit: ..." (writeLimitDetail), "idle
// limit", "time limit", or for kSignal "ended by the sysop (SIGTERM)" with
// the name of signalNumber).
std::string sessionEndLine(const HostOptions& options, const std::string& user, SessionEnd end,
                           int signalNumber = 0);
// "write limit: nothing reached the caller in 5 seconds" (--write-timeout).
std::string writeLimitDetail(const HostOptions& options);

}  // namespace qv

namespace qv {

// Reads the drop file of --dropfile and completes options from it; fails
// with a message naming the file and the line for a drop file that is bad
// or asks for what the host cannot serve (a handle that is no connected
// socket, node 0 where no --node is given).
Result<DropFileSession> takeDropFile(HostOptions& options);

}  // namespace qv
