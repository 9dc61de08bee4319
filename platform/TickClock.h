// Time for the console build: a monotonic millisecond clock that can also
// wait, and the BIOS timer tick count (0040:006C) derived from it.
#pragma once

#include <chrono>
#include <cstdint>

namespace qv {

// A clock that only moves forward. Tests pass a fake one whose sleep moves
// the time on at once.
class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start.
    virtual std::uint64_t milliseconds() = 0;
    // Returns after the given time has passed.
    virtual void sleep(std::uint32_t milliseconds) = 0;
};

// std::chrono::steady_clock, counted from the object's creation.
class SteadyClock : public Clock {
  public:
    SteadyClock();
    std::uint64_t milliseconds() override;
    void sleep(std::uint32_t milliseconds) override;

  private:
    std::chrono::steady_clock::time_point start_;
};

// The BIOS tick count: 18.2 ticks a second (the PIT's 1193182 Hz divided by
// 65536), counted from 0 when the clock reads 0.
class TickClock {
  public:
    explicit TickClock(Clock& clock) : clock_(clock) {}
    // Ticks since the clock's start, wrapping at 32 bits as the BIOS count does.
    std::uint32_t ticks() const;

    // Ticks in a number of milliseconds, rounded down.
    static std::uint64_t ticksIn(std::uint64_t milliseconds);

  private:
    Clock& clock_;
};

}  // namespace qv
