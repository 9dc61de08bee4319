// The files of a download request found in the board's file areas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bbshost/downloads/DownloadCommand.h"
#include "bbshost/downloads/FileAreas.h"

namespace qv {

struct DownloadFile {
    std::string path;  // the Linux path, absolute, with every link resolved
    std::string name;  // the name as it is in the area's directory
    std::uint16_t area = 0;
    std::uint64_t size = 0;
};

struct DownloadSelection {
    std::vector<DownloadFile> files;  // in request order, each file once
    std::vector<std::string>
        skipped;  // one line for the caller and the log per request passed over
};

// Finds each request's file in its area's directory, the name (and the
// directory's names) without regard to case. A request is passed over, with
// a line saying why, when it is not "[N]NAME", when NAME holds a separator or
// a drive or is "." or "..", when area N is not configured, when no
// regular file of that name is in the area, or when the name leads, through
// a link, to a file whose real path is not under the real path of the
// area's directory ("outside its file area"). Links that stay in the area,
// and an area's directory that is itself reached through links, are
// followed; the file's path is its resolved one.
DownloadSelection selectDownloadFiles(const std::vector<FileRequest>& requests,
                                      const FileAreas& areas);

// True when name names a file directly in a directory: not empty, not "."
// or "..", and without "/", "\" or ":".
bool isPlainFileName(const std::string& name);

}  // namespace qv
