// A log of whole lines in a file (the menu log, the system log): each line
// is appended and flushed at once, so that it can be read while the session
// runs, in one write(2) on a file opened for appending, so that the lines of
// sessions that share the log never mix. Without a file nothing is written.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "platform/Descriptors.h"

namespace qv {

class LineLog {
  public:
    // A log that writes nothing.
    LineLog() = default;

    // Opens path for appending, made with mode 0640 when it is new. Fails
    // with the system's reason when it cannot be opened, with "a symbolic
    // link, which is not followed" for a link at path, and, in a directory
    // that others may write, with why it is not the host's own regular file
    // (whyNotOwnFile).
    static Result<std::unique_ptr<LineLog>> open(const std::string& path);

    // Appends text and a LF; text may hold several lines, which stay
    // together.
    void write(std::string_view line);

  private:
    UniqueFd fd_;
};

}  // namespace qv
