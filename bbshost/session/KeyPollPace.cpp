/*
 * Picks the next key poll's timeout from the reader's state and the clock.
 */
#include "bbshost/session/KeyPollPace.h"

#include <climits>

namespace qv {

int KeyPollPace::waitMilliseconds(std::uint64_t now, std::uint64_t lastInputAt,
                                  std::optional<std::uint64_t> wakeAt) const {
    if (!keyAwaited_) {
        // Unsigned: a lastInputAt later than now wraps to a huge gap and counts as quiet.
        return now - lastInputAt >= kQuietAfterMilliseconds ? kQuietPollWaitMilliseconds
                                                            : kPollWaitMilliseconds;
    }
    if (!wakeAt) {
        return -1;
    }
    // Must precede the subtraction, which would wrap for a past time and give INT_MAX.
    if (*wakeAt <= now) {
        return 0;
    }
    const std::uint64_t wait = *wakeAt - now;
    return wait >= static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(wait);
}

}  // namespace qv
