/*
 * Works out from clock values passed in when a session's bell or end is due; nothing here reads a
 * clock or waits. noteInput and setTimeLimit move a limit and arm its bell again, while the checks
 * report what is due and mark the bell as rung. A check that returns kBell changes what nextDue
 * answers, so ask for the next moment after the checks.
 */
#include "bbshost/session/SessionLimits.h"

#include <algorithm>

namespace qv {

namespace {

constexpr std::uint64_t kBellLead = 60'000;

}  // namespace

SessionLimits::SessionLimits(std::uint64_t idleMilliseconds, std::uint64_t now)
    : idleMilliseconds_(idleMilliseconds), lastInputAt_(now) {}

void SessionLimits::noteInput(std::uint64_t now) {
    lastInputAt_ = now;
    idleBellRung_ = false;
}

void SessionLimits::setTimeLimit(std::uint64_t endAt) {
    endAt_ = endAt;
    timeBellRung_ = false;
}

std::uint64_t SessionLimits::idleBellLead() const {
    // A limit of 300,000 has its bell at 240,000 of quiet, one of 40,000 at 20,000.
    return idleMilliseconds_ > kBellLead ? kBellLead : idleMilliseconds_ / 2;
}

SessionLimits::Due SessionLimits::checkIdle(std::uint64_t now) {
    if (idleMilliseconds_ == 0) {
        return Due::kNothing;
    }
    const std::uint64_t quiet = now - lastInputAt_;
    if (quiet >= idleMilliseconds_) {
        return Due::kEnd;
    }
    if (!idleBellRung_ && quiet >= idleMilliseconds_ - idleBellLead()) {
        idleBellRung_ = true;
        return Due::kBell;
    }
    return Due::kNothing;
}

SessionLimits::Due SessionLimits::checkTime(std::uint64_t now) {
    if (!endAt_) {
        return Due::kNothing;
    }
    if (now >= *endAt_) {
        return Due::kEnd;
    }
    // now is before the end here, so the subtraction cannot wrap.
    if (!timeBellRung_ && *endAt_ - now <= kBellLead) {
        timeBellRung_ = true;
        return Due::kBell;
    }
    return Due::kNothing;
}

std::optional<std::uint64_t> SessionLimits::idleDue() const {
    if (idleMilliseconds_ == 0) {
        return std::nullopt;
    }
    const std::uint64_t end = lastInputAt_ + idleMilliseconds_;
    return idleBellRung_ ? end : end - idleBellLead();
}

std::optional<std::uint64_t> SessionLimits::timeDue() const {
    if (!endAt_) {
        return std::nullopt;
    }
    if (timeBellRung_) {
        return *endAt_;
    }
    // An end within the clock's first minute gives 0, as the unsigned difference would wrap.
    return *endAt_ > kBellLead ? *endAt_ - kBellLead : 0;
}

std::optional<std::uint64_t> SessionLimits::nextDue() const {
    return earlier(idleDue(), timeDue());
}

std::optional<std::uint64_t> earlier(std::optional<std::uint64_t> a,
                                     std::optional<std::uint64_t> b) {
    if (!a || !b) {
        return a ? a : b;
    }
    return std::min(*a, *b);
}

}  // namespace qv
