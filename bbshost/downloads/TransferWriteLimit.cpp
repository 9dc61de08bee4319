#include "bbshost/downloads/TransferWriteLimit.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace qv {

namespace {

// The request that tells what fd holds for the other side: a socket's send
// queue; a pipe's content, the same from either end; a terminal's output
// queue. None for another kind.
std::optional<unsigned long> queueRequestOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return std::nullopt;
    }
    if (S_ISSOCK(status.st_mode)) {
        return SIOCOUTQ;
    }
    if (S_ISFIFO(status.st_mode)) {
        return FIONREAD;
    }
    if (S_ISCHR(status.st_mode) && ::isatty(fd)) {
        return TIOCOUTQ;
    }
    return std::nullopt;
}

std::optional<std::size_t> queued(int fd, std::optional<unsigned long> request) {
    int bytes = 0;
    if (!request || ::ioctl(fd, *request, &bytes) != 0 || bytes < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(bytes);
}

}  // namespace

TransferWriteLimit::TransferWriteLimit(Clock& clock, int limitMs, int callerOut)
    : limitMs_(limitMs),
      callerOut_(callerOut),
      request_(limitMs > 0 ? queueRequestOf(callerOut) : std::nullopt),
      wait_(clock, static_cast<std::uint64_t>(std::max(limitMs, 0))) {}

void TransferWriteLimit::look(std::size_t heldByHost, bool wentOut) {
    if (limitMs_ <= 0) {
        return;
    }
    const std::size_t queued = qv::queued(callerOut_, request_).value_or(0);
    // The caller took some when the queue changed: it shrinks as the other
    // side reads, and a program blocked on a full queue fills it again.
    const bool taken = wentOut || (lastQueued_ && *lastQueued_ != queued);
    lastQueued_ = queued;
    waiting_ = heldByHost > 0 || queued > 0;
    if (!waiting_ || taken) {
        wait_.restart();
    }
}

bool TransferWriteLimit::reached() const {
    return limitMs_ > 0 && waiting_ && wait_.over();
}

std::string TransferWriteLimit::detail() const {
    const int seconds = (limitMs_ + 999) / 1000;
    return "nothing reached the caller in " + std::to_string(seconds) +
           (seconds == 1 ? " second" : " seconds");
}

std::optional<std::size_t> bytesNotTaken(int fd) {
    return queued(fd, queueRequestOf(fd));
}

}  // namespace qv
