// A clock whose pauses take no time, for the module's benches: the closing
// fade is not measured.
#pragma once

#include <cstdint>

#include "platform/TickClock.h"

class InstantClock : public qv::Clock {
  public:
    std::uint64_t milliseconds() override { return now; }
    void sleep(std::uint32_t ms) override { now += ms; }
    std::uint64_t now = 0;
};
