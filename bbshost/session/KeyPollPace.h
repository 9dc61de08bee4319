// How long the session's key poll waits for the caller when no input is
// there. The module's key reader polls in a loop. While it times an escape
// sequence it reads the tick count between its polls; each poll then waits
// about a millisecond (a few once the line has been quiet for a second), so
// that its two-tick waits end on time. A poll that follows a poll that
// found nothing, with no tick count read in between, is the reader waiting
// for a key: that poll waits until the host has something to do (the bell
// or the end of a limit, the end of the grace after the input ended, a look
// at a key file that cannot be waited on) or for ever, so that an idle
// caller costs no wake-ups. Input ends any wait at once.
#pragma once

#include <cstdint>
#include <optional>

namespace qv {

class KeyPollPace {
  public:
    static constexpr int kPollWaitMilliseconds = 1;
    static constexpr int kQuietPollWaitMilliseconds = 5;
    static constexpr std::uint64_t kQuietAfterMilliseconds = 1000;

    // A poll found a key (the caller's, or the sysop's given to the key
    // handler), or nothing.
    void notePoll(bool found) { keyAwaited_ = !found; }
    // The module read the tick count.
    void noteTickRead() { keyAwaited_ = false; }
    // True while the module waits for a key: its last poll found nothing and
    // it has read no tick count since.
    bool keyAwaited() const { return keyAwaited_; }

    // The next poll's wait in milliseconds, -1 for no limit. lastInputAt:
    // when the caller last sent something; wakeAt: when the host next has
    // something to do, none when nothing.
    int waitMilliseconds(std::uint64_t now, std::uint64_t lastInputAt,
                         std::optional<std::uint64_t> wakeAt) const;

  private:
    bool keyAwaited_ = false;
};

}  // namespace qv
