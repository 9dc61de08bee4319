// Small text files of the host's configuration (the drop file, the file
// areas, the module's list file): read whole, split into lines, numbers
// taken from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A file larger than this is no configuration file of ours.
constexpr std::size_t kMaxTextFileSize = 1 << 20;

struct TextFileLines {
    std::vector<std::string> lines;  // without their LF or CR LF
    std::string error;               // why the file could not be read; empty on success
};

// Reads the file at the Linux path and splits it at LF, taking a CR before
// the LF (and a CR at the very end) off each line; a last line without an
// end counts too. error names the path and the system's reason when the file
// cannot be opened or read, and says so when it is no regular file (a FIFO,
// a device: it is never waited for) or is larger than kMaxTextFileSize.
TextFileLines readTextFileLines(const std::string& path);

// Splits text as readTextFileLines splits a file.
std::vector<std::string> splitTextLines(std::string_view text);

// The decimal number that text holds, with white space around it allowed
// and an optional "-"; none for anything else (empty text, other characters,
// a value beyond 64 bits).
std::optional<std::int64_t> parseDecimal(std::string_view text);

// text with the white space at both ends taken off.
std::string_view trimmed(std::string_view text);

// text with every control character (below 32, and 127) shown as "?", for
// text from files that goes to the caller's screen or a log line.
std::string printable(std::string_view text);

// The Linux path that a path given by the sysop or the module names: a DOS
// path resolved through the platform (names found without regard to case),
// else the path as spelled. Used for files that must exist.
std::string existingFilePath(const std::string& path);

}  // namespace qv
