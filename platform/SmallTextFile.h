// A small text file of the host's configuration read whole and split into
// lines; only a regular file is read, so that a FIFO or a device never keeps
// the read waiting.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qv {

// A file larger than this is no configuration file of ours.
constexpr std::size_t kMaxTextFileSize = 1 << 20;

struct TextFileLines {
    std::vector<std::string> lines;  // without their LF or CR LF
    std::string error;               // why the file could not be read; empty on success
};

// Reads the file at the Linux path and splits it as splitTextLines does.
// error names the path and the system's reason when the file cannot be
// opened or read, and says so when it is no regular file or is larger than
// kMaxTextFileSize.
TextFileLines readTextFileLines(const std::string& path);

}  // namespace qv
