// Stand-ins for the clock and the terminal input of the keyboard, for tests
// that run the terminal keyboard without a terminal. Header only, so that the
// terminal tests use it without linking the rest of the test support.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/TickClock.h"
#include "terminal/TerminalInput.h"

namespace qv {

// A clock that moves only when a test sets now or something sleeps on it.
class FakeClock : public Clock {
  public:
    std::uint64_t milliseconds() override { return now; }
    void sleep(std::uint32_t ms) override { now += ms; }
    std::uint64_t now = 0;
};

// All the bytes at once, then the end of the input.
class StringSource : public ByteSource {
  public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
    int read(int) override {
        return next_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[next_++]) : kEnd;
    }
    // How many bytes have been read.
    std::size_t consumed() const { return next_; }

  private:
    std::string bytes_;
    std::size_t next_ = 0;
};

}  // namespace qv
