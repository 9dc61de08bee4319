// A door's drop file, DOOR32.SYS (formats/Door32Sys.h), read from where the
// BBS package left it.
#pragma once

#include <cstdint>
#include <string>

#include "base/Result.h"
#include "formats/Door32Sys.h"

namespace qv {

// Reads the drop file at path (a Linux or DOS path; the name is found
// without regard to case). Fails with a message naming the file, and the
// line where there is one, when the file cannot be read, has fewer than 11
// lines, or a number line holds no number or one out of its range.
Result<DropFile> readDropFile(const std::string& path);

// The terminal kinds the host knows, as the drop file's emulation maps to
// them: ASCII to a plain terminal (no ANSI or AVATAR), AVATAR to AVATAR,
// ANSI, RIP and MaxGfx to ANSI.
enum class DropTerminal : std::uint8_t { kTty, kAnsi, kAvatar };
DropTerminal terminalOf(Emulation emulation);

}  // namespace qv
