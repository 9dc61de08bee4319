// A door's drop file, DOOR32.SYS (formats/Door32Sys.h), read from where the
// BBS package left it.
#pragma once

#include <cstdint>
#include <string>

#include "base/Result.h"
#include "bbshost/screen/TerminalKind.h"
#include "formats/Door32Sys.h"

namespace qv {

// Reads the drop file at path (a Linux or DOS path; the name is found
// without regard to case). Fails with a message naming the file, and the
// line where there is one, when the file cannot be read, has fewer than 11
// lines, or a number line holds no number or one out of its range.
Result<DropFile> readDropFile(const std::string& path);

// The terminal kind of the drop file's emulation (bbshost/screen/
// TerminalKind.h).
TerminalKind terminalOf(Emulation emulation);

}  // namespace qv
