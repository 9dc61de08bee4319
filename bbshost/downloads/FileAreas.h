// The board's file areas for downloads: a text file of "NUMBER DIRECTORY"
// lines. The directory is the rest of the line (spaces inside it are kept); a
// DOS path (drive letters through DOSDRIVE_X, "\" or "/" between names,
// names found without regard to case) or a Linux path; a relative one counts
// from the directory of the file-areas file. "#" starts a comment, at the
// start of a line or after white space; blank lines are passed over.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/Result.h"

namespace qv {

class FileAreas {
  public:
    // The directory configured for area, as written (made absolute); none
    // when the area is not configured.
    std::optional<std::string> directory(std::uint16_t area) const;
    // Adds an area; false when it is configured already.
    bool add(std::uint16_t area, std::string directory);
    std::size_t size() const { return directories_.size(); }

  private:
    std::map<std::uint16_t, std::string> directories_;
};

// Reads the file-areas file at path. Fails with "PATH: reason" or
// "PATH:LINE: reason" when it cannot be read, a line has no number (0 to
// 65535) and directory, or an area number comes twice.
Result<FileAreas> readFileAreas(const std::string& path);

}  // namespace qv
