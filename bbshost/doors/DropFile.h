// DOOR32.SYS, the drop file that current BBS packages write for a door: 11
// lines, numbers in decimal.
//   1 comm type (0 local, 1 serial, 2 telnet)   7 handle (alias)
//   2 comm or socket handle                     8 security level
//   3 baud rate                                 9 minutes left
//   4 BBS software name                        10 emulation (0 ASCII, 1 ANSI,
//   5 user record number                           2 AVATAR, 3 RIP, 4 MaxGfx)
//   6 real name                                11 node number
// Lines after the 11th are passed over; some packages add their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

struct DropFileResult {
    std::optional<DropFile> dropFile;
    std::string error;  // "PATH: reason" or "PATH:LINE: reason" when dropFile is none
};

// Reads the drop file at path (a Linux or DOS path; the name is found
// without regard to case). Fails with a message naming the file, and the
// line where there is one, when the file cannot be read, has fewer than 11
// lines, or a number line holds no number or one out of its range.
DropFileResult readDropFile(const std::string& path);

// The terminal kinds the host knows, as the drop file's emulation maps to
// them: ASCII to a plain terminal (no ANSI or AVATAR), AVATAR to AVATAR,
// ANSI, RIP and MaxGfx to ANSI.
enum class DropTerminal : std::uint8_t { kTty, kAnsi, kAvatar };
DropTerminal terminalOf(Emulation emulation);

}  // namespace qv
