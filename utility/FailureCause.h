// The line that follows a message about a file that could not be used: the
// path that was tried and the reason.
#pragma once

#include <ostream>
#include <string>

#include "config/BbsPaths.h"

namespace qv {

// Writes "  " cause and a line end; nothing when cause is empty. UTF-8 in
// the cause (a Linux path) is written in its code page 437 form where the
// page has its characters, as the utility's streams carry code page 437.
void writeCause(std::ostream& stream, const std::string& cause);

// Writes a fatal message and the line of its cause; returns the exit code 1.
int fatal(std::ostream& stream, const char* message, const std::string& cause = std::string());

// Why the replacement of target could not start: target is read-only, or
// the reason of the failed open of its new file.
std::string replacementFailure(const BbsPaths& paths, const std::string& target);

}  // namespace qv
