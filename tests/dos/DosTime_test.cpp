// DOS date and time words from a moment in local time.
#include "dos/DosTime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// Sets the time zone for one scope, then puts back the one before.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A TZ that was unset is removed again rather than set to an empty string, which would mean
    // UTC. The tzset call makes the C library take up the restored zone.
    ~ScopedTimeZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    std::optional<std::string> old_;
};

struct StampCase {
    const char* zone;
    std::time_t moment;
    std::uint16_t date;
    std::uint16_t time;
};

// Year since 1980 from bit 9, month from bit 5, day below: 2001-09-09 is 21 * 512 + 9 * 32 + 9 =
// 11049. Seven bits of year end at 1980 + 127 = 2107.
std::uint16_t dateWord(int year, int month, int day) {
    return std::uint16_t(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are stored halved to fit five bits, so 40 and 41 both give 20; 1:46:40 is 2048 + 1472 +
// 20 = 3540.
std::uint16_t timeWord(int hours, int minutes, int seconds) {
    return std::uint16_t((hours << 11) | (minutes << 5) | (seconds / 2));
}

TEST(DosTime, StampIsLocalTimeInTwoSecondSteps) {
    const StampCase cases[] = {
        {"UTC0", 315532800, dateWord(1980, 1, 1), timeWord(0, 0, 0)},  // first moment
        {"UTC0", 315532799, dateWord(1980, 1, 1), timeWord(0, 0, 0)},  // earlier: clamped
        {"UTC0", 0, dateWord(1980, 1, 1), timeWord(0, 0, 0)},
        {"UTC0", 1000000000, dateWord(2001, 9, 9), timeWord(1, 46, 40)},
        {"UTC0", 1000000001, dateWord(2001, 9, 9), timeWord(1, 46, 40)},     // odd second
        {"EST5", 1000000000, dateWord(2001, 9, 8), timeWord(20, 46, 40)},    // local time
        {"UTC0", 951782400, dateWord(2000, 2, 29), timeWord(0, 0, 0)},       // leap day
        {"UTC0", 4354819199, dateWord(2107, 12, 31), timeWord(23, 59, 58)},  // last moment
        {"UTC0", 4354819200, dateWord(2107, 12, 31), timeWord(23, 59, 58)},  // later: clamped
    };
    for (const StampCase& c : cases) {
        // Must be in place before the conversion; it ends with each pass, so no row inherits
        // another's zone.
        ScopedTimeZone zone(c.zone);
        const DosStamp stamp = dosStampOf(c.moment);
        EXPECT_EQ(stamp.date, c.date) << c.zone << " " << c.moment;
        EXPECT_EQ(stamp.time, c.time) << c.zone << " " << c.moment;
    }
}

TEST(DosTime, FileStampComesFromTheModificationTime) {
    // The expected words below are UTC clock time, so the machine's own zone must not apply.
    ScopedTimeZone zone("UTC0");
    ScratchDirectory tmp;
    tmp.write("A.TXT", "x");
    ASSERT_TRUE(tmp.setTime("A.TXT", 1000000000));
    const std::optional<DosStamp> stamp = dosStampOfFile(tmp.file("A.TXT"));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->date, dateWord(2001, 9, 9));
    EXPECT_EQ(stamp->time, timeWord(1, 46, 40));
    EXPECT_FALSE(dosStampOfFile(tmp.file("MISSING.TXT")));
}

}  // namespace
}  // namespace qv
