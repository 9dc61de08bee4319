// DOOR32.SYS, the drop file that current BBS packages write for a door: 11
// lines, numbers in decimal.
//   1 comm type (0 local, 1 serial, 2 telnet)   7 handle (alias)
//   2 comm or socket handle                     8 security level
//   3 baud rate                                 9 minutes left
//   4 BBS software name                        10 emulation (0 ASCII, 1 ANSI,
//   5 user record number                           2 AVATAR, 3 RIP, 4 MaxGfx)
//   6 real name                                11 node number
// Lines after the 11th are passed over; some packages add their own.
// Written by the BBS package (here by the tests and the example of
// dist/door/), read by bbshost's doors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace qv {

enum class CommType : std::uint8_t { kLocal = 0, kSerial = 1, kTelnet = 2 };
enum class Emulation : std::uint8_t { kAscii = 0, kAnsi = 1, kAvatar = 2, kRip = 3, kMaxGfx = 4 };

struct DropFile {
    CommType commType = CommType::kLocal;
    std::int32_t commHandle = 0;
    std::int32_t baudRate = 0;
    std::string software;
    std::int32_t userRecord = 0;
    std::string realName;
    std::string handle;
    std::int32_t securityLevel = 0;
    std::int32_t minutesLeft = 0;
    Emulation emulation = Emulation::kAnsi;
    std::uint16_t node = 0;
};

namespace door32sys {

constexpr std::size_t kLines = 11;

// The fields of a drop file's lines (without their line ends), read from
// path. Fails with "PATH:LINE: reason" when there are fewer than 11 lines,
// or a number line holds no number or one out of its range; texts are taken
// with the white space at their ends removed.
Result<DropFile> parse(const std::vector<std::string>& lines, const std::string& path);

// The 11 lines of drop, each ended by lineEnd.
std::string text(const DropFile& drop, std::string_view lineEnd = "\r\n");

}  // namespace door32sys

}  // namespace qv
