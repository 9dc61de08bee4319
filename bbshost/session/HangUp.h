// SIGHUP, the terminal's or the connection's hang-up, and SIGTERM and SIGINT,
// noted instead of ending the process, so that the session can end as on a
// lost carrier and the extension leave by its own way.
#pragma once

#include <poll.h>

#include <string>

namespace qv {

// Installs the handler (after anything else that installed one for it).
void noteHangUps();
// true once one of those signals has arrived.
bool hangUpArrived();
// poll(2) on fds (timeoutMilliseconds -1: no limit), but one of those
// signals that arrived already or arrives during the wait ends it at once,
// with 0 as for a timeout.
int pollUnlessHungUp(pollfd* fds, nfds_t count, int timeoutMilliseconds);
// The first of those signals that arrived; 0 before any.
int hangUpSignal();
// "SIGHUP", "SIGTERM" or "SIGINT" for those signals; "signal N" for another.
std::string signalName(int signalNumber);

}  // namespace qv
