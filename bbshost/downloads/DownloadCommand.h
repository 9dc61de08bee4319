// The command that the module hands to host menu function 32:
//   /F=[N]NAME /K=P /Q     one file, NAME in file area N
//   /F=@PATH /K=P /Q       every file named in the list file at PATH, one
//                          "[N]NAME" a line
// /K= carries the protocol key; /Q asks for no questions (the host asks
// none). Options start with "/" after a space: /F=, /K= with one character
// or none, /Q alone, or another letter with "=" or alone. The value of /F=
// runs to the next option, so a list file's path may hold spaces, and " /"
// too where no option follows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace qv {

struct DownloadCommand {
    std::string files;     // the value of /F=, "[N]NAME" or "@PATH"
    char protocolKey = 0;  // the value of /K=; 0 when it is missing or empty
    bool quiet = false;    // /Q given
    bool listFile() const { return !files.empty() && files.front() == '@'; }
    // The list file's path, none for a request of one file.
    std::optional<std::string> listFilePath() const {
        return listFile() ? std::optional<std::string>(files.substr(1)) : std::nullopt;
    }
};

// Takes the command apart; options other than /F=, /K= and /Q are passed
// over. None when there is no /F= or it is empty, when /F= or /K= comes
// twice, or when the command holds a line end (CR or LF).
std::optional<DownloadCommand> parseDownloadCommand(std::string_view text);

// One file asked for, "[N]NAME".
struct FileRequest {
    std::string text;                   // as the command or list file gave it
    std::optional<std::uint16_t> area;  // none when text is not "[N]NAME" with N 0 to 65535
    std::string name;
};
FileRequest parseFileRequest(std::string_view text);

// The files that the command asks for: the one of "[N]NAME", or those of
// the list file's non-blank lines, in order (the list file is a DOS or Linux
// path, found without regard to case). Fails, saying why, when the list
// file cannot be read.
Result<std::vector<FileRequest>> requestsOf(const DownloadCommand& command);

}  // namespace qv
