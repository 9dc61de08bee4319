// The write limit during a transfer: a caller whom nothing has reached for
// that long, while bytes wait for it, is gone. What waits is what the host
// holds for the caller (a relayed transfer's buffer) and what the caller's
// descriptor holds that the other side has not taken: a socket's bytes not
// yet sent or acknowledged, a pipe's unread bytes, a terminal's output
// queue. The same holds when the program writes to the caller itself, where
// the descriptor's queue is all the host can see. (A local socket counts its
// queue by whole writes, so a caller that reads part of one has taken
// nothing; a relay in front of the caller, as socat is, reads all there is.)
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/ClockWait.h"
#include "platform/TickClock.h"

namespace qv {

class TransferWriteLimit {
  public:
    // limitMs 0: no limit. callerOut is the caller's output (not owned);
    // clock outlives the object.
    TransferWriteLimit(Clock& clock, int limitMs, int callerOut);

    // Looks at the line: heldByHost, the bytes the host holds for the
    // caller; wentOut, whether the host has written some to the caller since
    // the last look.
    void look(std::size_t heldByHost, bool wentOut);
    // True once bytes have waited for the caller for the whole limit, at
    // the last look, with nothing taken.
    bool reached() const;
    // "nothing reached the caller in 5 seconds"
    std::string detail() const;

  private:
    int limitMs_;
    int callerOut_;
    std::optional<unsigned long> request_;  // how callerOut's queue is read
    ClockWait wait_;
    bool waiting_ = false;
    std::optional<std::size_t> lastQueued_;
};

// The bytes written to fd that the other side has not taken yet; none when
// fd is of a kind that cannot tell (a regular file, which never waits).
std::optional<std::size_t> bytesNotTaken(int fd);

}  // namespace qv
