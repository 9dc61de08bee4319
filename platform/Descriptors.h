// Small handles of file descriptors, shared by everyone who holds one: a
// descriptor owned and closed once, and a descriptor's blocking mode
// changed for a while.
#pragma once

#include <utility>

namespace qv {

// Owns a descriptor and closes it when it goes; -1 holds none.
class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes the descriptor held, and holds fd instead.
    void reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// O_NONBLOCK set or cleared on a descriptor for a while, then put back as
// it was. Nothing for a descriptor whose flags cannot be read.
class ScopedBlockingMode {
  public:
    ScopedBlockingMode(int fd, bool nonblocking);
    ~ScopedBlockingMode();
    ScopedBlockingMode(const ScopedBlockingMode&) = delete;
    ScopedBlockingMode& operator=(const ScopedBlockingMode&) = delete;

  private:
    int fd_;
    int old_;
};

// Sets O_NONBLOCK on fd for good; false when its flags cannot be changed.
bool setNonBlocking(int fd);

}  // namespace qv
