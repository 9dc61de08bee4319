// qelutil's way out after a fatal error that its log must keep.
#pragma once

#include <string>
#include <string_view>

#include "host/FileServices.h"

namespace qv {

// Appends message to the log file (skipped when it cannot be opened), writes
// it to standard output and ends the program with code 1.
[[noreturn]] void logAndExit(FileServices& files, const std::string& logPath,
                             std::string_view message);

}  // namespace qv
