// The line that follows a message about a file that could not be used: the
// path that was tried and the reason.
#pragma once

#include <ostream>
#include <string>

#include "base/Result.h"
#include "config/BbsPaths.h"

namespace qv {

// "  " cause and a line end; empty when cause is empty. UTF-8 in the cause
// (a Linux path) is given in its code page 437 form where the page has its
// characters, as the utility's streams carry code page 437.
std::string causeLine(const std::string& cause);
// Writes causeLine(cause).
void writeCause(std::ostream& stream, const std::string& cause);

// The failure of a mode: its fatal message and the line of its cause.
Failure modeFailure(const std::string& message, const std::string& cause = std::string());

// The exit code of a mode that ended with result: 0, or 1 after writing the
// failure's message to stream.
int exitCodeOf(const Result<void>& result, std::ostream& stream);

// Why the replacement of target could not start: target is read-only or a
// directory, or the reason of the failed open of its new file.
std::string replacementFailure(const BbsPaths& paths, const std::string& target);

}  // namespace qv
