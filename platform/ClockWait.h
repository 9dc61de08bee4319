// A wait of a set length, measured on a Clock: the session's clock in the
// host, a fake one in the tests.
#pragma once

#include <cstdint>

#include "platform/TickClock.h"

namespace qv {

class ClockWait {
  public:
    // A wait of milliseconds from now; the clock outlives the wait.
    ClockWait(Clock& clock, std::uint64_t milliseconds)
        : clock_(&clock), length_(milliseconds), start_(clock.milliseconds()) {}

    // Whether the whole length has passed since the start.
    bool over() const { return clock_->milliseconds() - start_ >= length_; }
    // The wait begins again from now.
    void restart() { start_ = clock_->milliseconds(); }

  private:
    Clock* clock_;
    std::uint64_t length_;
    std::uint64_t start_;
};

}  // namespace qv
