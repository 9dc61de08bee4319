// A small text file of the host's configuration read whole and split into
// lines; only a regular file is read, so that a FIFO or a device never keeps
// the read waiting.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Result.h"

namespace qv {

// A file larger than this is no configuration file of ours.
constexpr std::size_t kMaxTextFileSize = 1 << 20;

// The lines of the file at the Linux path, without their LF or CR LF, split
// as splitTextLines splits them. Fails, naming the path, with the system's
// reason when the file cannot be opened or read, and when it is no regular
// file or is larger than kMaxTextFileSize.
Result<std::vector<std::string>> readTextFileLines(const std::string& path);

}  // namespace qv
