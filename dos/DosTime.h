// DOS date and time words, as the directory holds them for a file.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace qv {

struct DosStamp {
    std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
    std::uint16_t time = 0;  // hours << 11 | minutes << 5 | seconds / 2

    bool operator==(const DosStamp& other) const {
        return date == other.date && time == other.time;
    }
};

// The stamp of a moment in local time. Moments before 1980 give 1 January
// 1980, 00:00:00; moments after 2107 give 31 December 2107, 23:59:58: the
// range that the words can hold.
DosStamp dosStampOf(std::time_t moment);

// The stamp of a file's modification time (Linux path); none when the file
// cannot be examined.
std::optional<DosStamp> dosStampOfFile(const std::string& linuxPath);

}  // namespace qv
