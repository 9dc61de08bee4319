// The idle and time limits: when each bell and end is due, and the next
// moment at which the waiting session must wake for one of them.
#include "bbshost/session/SessionLimits.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Due = SessionLimits::Due;
constexpr std::uint64_t kMinute = 60'000;

TEST(SessionLimits, WithoutLimitsNothingIsEverDue) {
    SessionLimits limits(0, 0);
    EXPECT_EQ(limits.nextDue(), std::nullopt);
    EXPECT_EQ(limits.checkIdle(100 * kMinute), Due::kNothing);
    EXPECT_EQ(limits.checkTime(100 * kMinute), Due::kNothing);
}

TEST(SessionLimits, TheIdleBellAMinuteBeforeTheEndAndInputStartsAgain) {
    SessionLimits limits(5 * kMinute, 0);
    EXPECT_EQ(limits.nextDue(), 4 * kMinute);
    EXPECT_EQ(limits.checkIdle(4 * kMinute - 1), Due::kNothing);
    EXPECT_EQ(limits.checkIdle(4 * kMinute), Due::kBell);
    EXPECT_EQ(limits.nextDue(), 5 * kMinute);  // the bell rings once
    EXPECT_EQ(limits.checkIdle(4 * kMinute + 1), Due::kNothing);
    limits.noteInput(4 * kMinute + 10);
    EXPECT_EQ(limits.nextDue(), 8 * kMinute + 10);
    EXPECT_EQ(limits.checkIdle(8 * kMinute + 10), Due::kBell);
    EXPECT_EQ(limits.checkIdle(9 * kMinute + 10), Due::kEnd);
}

TEST(SessionLimits, AShortIdleLimitBellsHalfWay) {
    SessionLimits limits(20'000, 1'000);
    EXPECT_EQ(limits.nextDue(), 11'000u);
    EXPECT_EQ(limits.checkIdle(11'000), Due::kBell);
    EXPECT_EQ(limits.nextDue(), 21'000u);
}

TEST(SessionLimits, TheNextDueIsTheEarlierOfBothLimits) {
    SessionLimits limits(10 * kMinute, 0);
    limits.setTimeLimit(3 * kMinute);
    EXPECT_EQ(limits.nextDue(), 2 * kMinute);  // the time limit's bell
    EXPECT_EQ(limits.checkTime(2 * kMinute), Due::kBell);
    EXPECT_EQ(limits.nextDue(), 3 * kMinute);
    EXPECT_EQ(limits.checkTime(3 * kMinute), Due::kEnd);
    // Less than a minute left from the start: the bell is due at once.
    limits.setTimeLimit(20'000);
    EXPECT_EQ(limits.nextDue(), 0u);
}

}  // namespace
}  // namespace qv
