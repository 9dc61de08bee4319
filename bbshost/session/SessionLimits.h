// A session's limits in time: the idle limit, that long without the
// caller's doing anything (a key that the module received, a download), and
// the time limit, the caller's time left. Before either ends
// a bell is due once: one minute before the end (half the limit before, for
// an idle limit of a minute or less). Times are the session clock's
// milliseconds.
#pragma once

#include <cstdint>
#include <optional>

namespace qv {

class SessionLimits {
  public:
    enum class Due { kNothing, kBell, kEnd };

    // idleMilliseconds 0: no idle limit. No time limit until one is set.
    SessionLimits(std::uint64_t idleMilliseconds, std::uint64_t now);

    // The caller did something: the idle limit and its bell start again.
    void noteInput(std::uint64_t now);
    std::uint64_t lastInputAt() const { return lastInputAt_; }
    // The session ends at that moment, with a bell a minute before.
    void setTimeLimit(std::uint64_t endAt);

    // What the idle limit asks for now: kBell once in each quiet stretch,
    // kEnd once it has run out, else kNothing.
    Due checkIdle(std::uint64_t now);
    // The same for the time limit.
    Due checkTime(std::uint64_t now);

    // The earliest moment at which a check has something to do (it may have
    // passed); none without limits.
    std::optional<std::uint64_t> nextDue() const;

  private:
    std::uint64_t idleBellLead() const;
    std::optional<std::uint64_t> idleDue() const;
    std::optional<std::uint64_t> timeDue() const;

    std::uint64_t idleMilliseconds_;
    std::uint64_t lastInputAt_;
    bool idleBellRung_ = false;
    std::optional<std::uint64_t> endAt_;
    bool timeBellRung_ = false;
};

// The earlier of two moments; none when both are none.
std::optional<std::uint64_t> earlier(std::optional<std::uint64_t> a,
                                     std::optional<std::uint64_t> b);

}  // namespace qv
