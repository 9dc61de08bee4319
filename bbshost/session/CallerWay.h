// The way the caller came in, as far as the host can tell, decided in one
// place for whoever words advice by it: the web page (its launcher sets
// BBSHOST_CALLER=web for every session it starts), telnet (--telnet or a
// door's socket), an SSH session (sshd sets SSH_CONNECTION), or another
// (a terminal, a pipe, a raw connection). The launcher's word wins, then
// telnet, since a listener started from an SSH login passes SSH_CONNECTION
// on to sessions that are not SSH ones.
#pragma once

namespace qv {

enum class CallerWay { kTelnet, kSsh, kWeb, kOther };

// The variable the web launcher sets, and its value.
constexpr const char* kCallerVariable = "BBSHOST_CALLER";
constexpr const char* kWebCaller = "web";

// The way for a line that is telnet or not, with the values of
// SSH_CONNECTION and BBSHOST_CALLER (null: not set).
CallerWay callerWayOf(bool telnet, const char* sshConnection, const char* callerVariable);
// The same from the process's environment.
CallerWay callerWayFromEnvironment(bool telnet);

}  // namespace qv
