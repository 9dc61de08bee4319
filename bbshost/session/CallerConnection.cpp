/*
 * Moves bytes between the host and the caller over two descriptors, one for input and one for
 * output. receive waits on the input and, if asked, on one more descriptor; send writes until all
 * is out, a hang-up arrives, a write fails or a wait runs too long. The end of input and the
 * failure of output are remembered, so later calls leave a dead side alone.
 */
#include "bbshost/session/CallerConnection.h"

#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "bbshost/session/HangUp.h"

namespace qv {

namespace {
constexpr std::size_t kReadSize = 4096;
constexpr std::size_t kPage = 4096;
}  // namespace

bool CallerConnection::receive(int timeoutMilliseconds, int extraFd, std::string& bytes) {
    std::array<pollfd, 2> fds{};
    nfds_t count = 0;
    const bool watchInput = !inputEnded_;
    if (watchInput) {
        fds[count++] = pollfd{inputFd_, POLLIN, 0};
    }
    // The extra descriptor sits at index 1 while input is watched and at index 0 once input has
    // ended.
    const nfds_t extraIndex = count;
    if (extraFd >= 0) {
        fds[count++] = pollfd{extraFd, POLLIN, 0};
    }
    // With nothing to watch the poll still waits: the caller of an idle
    // loop relies on it.
    if (pollUnlessHungUp(fds.data(), count, timeoutMilliseconds) <= 0) {
        return false;
    }
    // Any event counts, not just POLLIN: a closed or failed descriptor must reach read, which then
    // marks the input as ended.
    if (watchInput && fds[0].revents != 0) {
        readInput(bytes);
    }
    // The result speaks of the extra descriptor alone; the caller's input shows up as growth of
    // bytes.
    return extraFd >= 0 && (fds[extraIndex].revents & POLLIN) != 0;
}

void CallerConnection::readInput(std::string& bytes) {
    std::array<char, kReadSize> buffer{};
    const ssize_t got = ::read(inputFd_, buffer.data(), buffer.size());
    if (got > 0) {
        // An interrupted read or one with nothing ready leaves the input open for the next call;
        // end of file and other errors close it for good.
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        inputEnded_ = true;
    }
}

namespace {

bool isTcpSocket(int fd) {
    int type = 0;
    socklen_t size = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM) {
        return false;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // A Unix domain socket can be a stream too, so the address family is what tells TCP apart.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return false;
    }
    return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

}  // namespace

bool CallerConnection::inputIsSocket() const {
    struct stat status {};
    return ::fstat(inputFd_, &status) == 0 && S_ISSOCK(status.st_mode);
}

void CallerConnection::sendWithoutDelay() {
    if (isTcpSocket(outputFd_)) {
        const int on = 1;
        ::setsockopt(outputFd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
}

void CallerConnection::send(std::string_view bytes) {
    // Once output has failed, this and every later send drops its bytes without a write.
    while (!outputFailed_ && !bytes.empty()) {
        // A hang-up ends a write that a caller keeps waiting (the write
        // comes back short or interrupted).
        if (hangUpArrived()) {
            outputFailed_ = true;
            return;
        }
        std::size_t size = bytes.size();
        if (writeLimitMilliseconds_ > 0) {
            // Room for at least a page is what a writable pipe or socket
            // promises, so a page at a time never blocks for long.
            pollfd fd{outputFd_, POLLOUT, 0};
            const int ready = ::poll(&fd, 1, writeLimitMilliseconds_);
            if (ready < 0 && errno == EINTR) {
                // Starts the round again, so a hang-up is noticed, and the limit counts afresh: it
                // bounds one wait, not the whole send.
                continue;
            }
            if (ready == 0) {
                outputFailed_ = true;
                writeLimitReached_ = true;
                return;
            }
            size = std::min(size, kPage);
        }
        const ssize_t put = ::write(outputFd_, bytes.data(), size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            outputFailed_ = true;
            return;
        }
        // A write may take fewer bytes than offered; the rest goes round again.
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

}  // namespace qv
