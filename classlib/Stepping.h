// Repeated single steps of a container or cursor position, shared by the
// advance, retreat and skip operations.
#pragma once

#include <cstdint>

namespace qv {

// Calls walker.next() times times; 0 at the first step that fails, else 1.
template <typename Walker>
std::uint16_t stepForward(Walker& walker, std::int32_t times) {
    for (; times > 0; --times) {
        if (!walker.next()) {
            return 0;
        }
    }
    return 1;
}

// Calls walker.prev() times times; 0 at the first step that fails, else 1.
template <typename Walker>
std::uint16_t stepBack(Walker& walker, std::int32_t times) {
    for (; times > 0; --times) {
        if (!walker.prev()) {
            return 0;
        }
    }
    return 1;
}

// Forward for steps > 0, back by |steps| for steps < 0. Taken as 32 bits so
// that negating a 16-bit count cannot overflow.
template <typename Walker>
std::uint16_t stepBy(Walker& walker, std::int32_t steps) {
    return steps >= 0 ? stepForward(walker, steps) : stepBack(walker, -steps);
}

}  // namespace qv
