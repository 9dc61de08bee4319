// The sysop's keys: a file or a FIFO with one key code in hex a line
// ("4700" is Home). A FIFO is waited on with the caller's input; a regular
// file is read on as it grows, as tail -f does. A line that is not a hex
// number of at most four digits is passed over.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/Descriptors.h"

namespace qv {

class LocalKeyFile {
  public:
    // How often a session waiting for a key looks at a regular file, which
    // cannot be waited on.
    static constexpr int kLookEveryMilliseconds = 200;

    // Fails with the system's reason when the file cannot be opened, with
    // "a symbolic link, which is not followed" for a link at path, when it
    // is neither a regular file nor a FIFO, and, in a directory that others
    // may write, when it is not the host's user's own.
    static Result<std::unique_ptr<LocalKeyFile>> open(const std::string& path);

    // The descriptor to wait on (a FIFO), -1 for a regular file.
    int waitFd() const { return isFifo_ ? fd_.get() : -1; }
    // Reads what has arrived and appends the codes of its complete lines.
    void take(std::vector<std::uint16_t>& codes);

  private:
    LocalKeyFile(int fd, bool isFifo) : fd_(fd), isFifo_(isFifo) {}
    void parseLines(std::vector<std::uint16_t>& codes);

    UniqueFd fd_;
    bool isFifo_;
    std::string partial_;
};

// The key code of a line ("4700", "1b"), none when it is not 1 to 4 hex
// digits (blanks around them and a CR are allowed).
std::optional<std::uint16_t> parseKeyLine(const std::string& line);

}  // namespace qv
