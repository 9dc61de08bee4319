// What the caller's side sends after a transfer is thrown away until it has
// been quiet long enough, on the session's clock (a fake one here, moved by
// each wait for the caller).
#include "bbshost/downloads/DownloadMenuFunction.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/FakeTerminalInput.h"

namespace qv {
namespace {

// A caller whose bytes come at set times; each wait for them takes its whole
// timeout on the clock unless bytes are due sooner.
class TimedCaller : public CallerStream {
  public:
    explicit TimedCaller(FakeClock& clock) : clock_(clock) {}

    void sendBytes(std::string_view) override {}
    bool receiveBytes(int timeoutMilliseconds, int, std::string& bytes) override {
        ++waits;
        const std::uint64_t until = clock_.now + static_cast<std::uint64_t>(timeoutMilliseconds);
        const auto due = arrivals.upper_bound(clock_.now);
        if (due != arrivals.end() && due->first <= until) {
            clock_.now = due->first;
            bytes += due->second;
            return false;
        }
        clock_.now = until;
        if (lostAt && clock_.now >= *lostAt) {
            lostNow = true;
        }
        return false;
    }
    bool lost() const override { return lostNow; }

    std::map<std::uint64_t, std::string> arrivals;  // time: bytes
    std::optional<std::uint64_t> lostAt;
    bool lostNow = false;
    int waits = 0;

  private:
    FakeClock& clock_;
};

TEST(DiscardTrailingInput, WaitsForQuietButNoLongerThanTheLimit) {
    struct Case {
        const char* what;
        std::map<std::uint64_t, std::string> arrivals;
        std::optional<std::uint64_t> lostAt;
        std::uint64_t endsAt;
    };
    std::map<std::uint64_t, std::string> chatter;
    for (std::uint64_t at = 100; at < 5000; at += 100) {
        chatter[at] = "**\x18";
    }
    const Case cases[] = {
        {"nothing comes: quiet from the start", {}, std::nullopt, kQuietAfterTransferMs},
        {"a receiver's last frames, then quiet",
         {{50, "OO"}, {120, "\x18\x18"}},
         std::nullopt,
         120 + kQuietAfterTransferMs},
        {"a caller who never stops: the limit", chatter, std::nullopt, kDiscardLimitMs},
        {"a lost carrier ends it at once", {{10, "x"}}, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        TimedCaller caller(clock);
        caller.arrivals = c.arrivals;
        caller.lostAt = c.lostAt;
        discardTrailingInput(caller, clock);
        EXPECT_EQ(clock.now, c.endsAt);
    }
}

TEST(DiscardTrailingInput, ALostStreamIsNotWaitedOn) {
    FakeClock clock;
    TimedCaller caller(clock);
    caller.lostNow = true;
    discardTrailingInput(caller, clock);
    EXPECT_EQ(caller.waits, 0);
    EXPECT_EQ(clock.now, 0u);
}

}  // namespace
}  // namespace qv
