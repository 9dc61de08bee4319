// One transfer program, started with an argument vector (never a shell) on
// the descriptors it is given as its standard input, output and error; it
// inherits no other descriptor of the host, and no ignored or blocked
// signal. The child is always reaped: by wait, or, when the object goes
// first, by killing it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/Descriptors.h"
#include "platform/TickClock.h"

namespace qv {

class TransferChild {
  public:
    // Starts argv[0], looked up in PATH; clock times its stop and outlives
    // it. Fails, naming the program and the system's reason, when it cannot
    // be started.
    static Result<TransferChild> start(const std::vector<std::string>& argv, int in, int out,
                                       int err, Clock& clock);

    TransferChild(TransferChild&& other) noexcept;
    TransferChild& operator=(TransferChild&&) = delete;
    ~TransferChild();

    // A descriptor that becomes readable when the child has ended; -1 when
    // the system has none (then poll with exited()).
    int exitDescriptor() const { return exitFd_.get(); }
    // Reaps the child if it has ended: true once it has.
    bool exited();
    // Waits for the child to end and reaps it.
    void wait();
    // Asks the child to end (SIGTERM), waits up to graceMs, then kills it
    // (SIGKILL) and reaps it.
    void stop(int graceMs);
    // The wait status once the child has been reaped.
    int status() const { return status_; }
    pid_t pid() const { return pid_; }

  private:
    // How often a stopped child is looked at while it may end by itself.
    static constexpr std::uint32_t kStopLookMs = 5;

    TransferChild(pid_t pid, int exitFd, Clock& clock)
        : pid_(pid), exitFd_(exitFd), clock_(&clock) {}
    void reaped(int status);

    pid_t pid_ = -1;  // -1 once reaped
    UniqueFd exitFd_;
    Clock* clock_;
    int status_ = 0;
};

// "exit 0", "exit 128", "killed by signal 9" for a wait status.
std::string describeStatus(int status);

}  // namespace qv
