/*
 * Counts time from the creation of the clock object and scales it to BIOS ticks, dropping the
 * fraction.
 */
#include "platform/TickClock.h"

#include <thread>

namespace qv {

SteadyClock::SteadyClock() : start_(std::chrono::steady_clock::now()) {}

std::uint64_t SteadyClock::milliseconds() {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SteadyClock::sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Multiplies before dividing, so the fraction is lost once: 1000 ms gives 1193182000 / 65536000,
// that is 18.
std::uint64_t TickClock::ticksIn(std::uint64_t milliseconds) {
    // 1193182 / 65536 ticks a second, without floating point.
    return milliseconds * 1193182u / (65536u * 1000u);
}

std::uint32_t TickClock::ticks() const {
    return static_cast<std::uint32_t>(ticksIn(clock_.milliseconds()));
}

}  // namespace qv
