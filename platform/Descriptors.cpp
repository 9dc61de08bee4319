/*
 * Closes owned descriptors and changes their blocking mode through fcntl.
 */
#include "platform/Descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace qv {

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

ScopedBlockingMode::ScopedBlockingMode(int fd, bool nonblocking)
    : fd_(fd), old_(::fcntl(fd, F_GETFL)) {
    if (old_ >= 0) {
        ::fcntl(fd, F_SETFL, nonblocking ? (old_ | O_NONBLOCK) : (old_ & ~O_NONBLOCK));
    }
}

ScopedBlockingMode::~ScopedBlockingMode() {
    // A negative old_ means the constructor read no flags and changed nothing; otherwise the whole
    // saved flag word goes back.
    if (old_ >= 0) {
        ::fcntl(fd_, F_SETFL, old_);
    }
}

bool setNonBlocking(int fd) {
    return ::fcntl(fd, F_SETFL, O_NONBLOCK) == 0;
}

}  // namespace qv
