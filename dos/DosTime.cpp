/*
 * Packs local time into the two DOS words. A file's stamp goes through the same clamping as any
 * other moment, so stampOf only gets years from 1980 to 2107.
 */
#include "dos/DosTime.h"

#include <sys/stat.h>

namespace qv {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = kFirstYear + 127;

DosStamp stampOf(int year, int month, int day, int hours, int minutes, int seconds) {
    DosStamp stamp;
    // Seven bits hold the year: 15 March 2024 gives 44 << 9 | 3 << 5 | 15 = 22639.
    stamp.date = std::uint16_t(((year - kFirstYear) << 9) | (month << 5) | day);
    stamp.time = std::uint16_t((hours << 11) | (minutes << 5) | (seconds / 2));
    return stamp;
}

}  // namespace

DosStamp dosStampOf(std::time_t moment) {
    std::tm local{};
    if (::localtime_r(&moment, &local) == nullptr) {
        return stampOf(kFirstYear, 1, 1, 0, 0, 0);
    }
    const int year = local.tm_year + 1900;
    if (year < kFirstYear) {
        return stampOf(kFirstYear, 1, 1, 0, 0, 0);
    }
    if (year > kLastYear) {
        // Seconds are stored halved, so 58, held as 29, is the last even second of the minute.
        return stampOf(kLastYear, 12, 31, 23, 59, 58);
    }
    // A leap second (tm_sec 60) still fits: 60 / 2 = 30 is below 32.
    return stampOf(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   local.tm_sec);
}

std::optional<DosStamp> dosStampOfFile(const std::string& linuxPath) {
    struct stat st;
    if (::stat(linuxPath.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return dosStampOf(st.st_mtime);
}

}  // namespace qv
