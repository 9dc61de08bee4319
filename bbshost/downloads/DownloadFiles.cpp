/*
 * Matches file requests against the board's file areas and yields the files to send, with reasons
 * for requests passed over. selectDownloadFiles takes each request through a chain of checks, from
 * area number to plain name to configured directory, and only then lets findInArea look at the
 * disk. The first check that fails decides the line in skipped.
 */
#include "bbshost/downloads/DownloadFiles.h"

#include <sys/stat.h>

#include <optional>
#include <set>

#include "base/PrintableText.h"
#include "platform/DosPath.h"

namespace qv {

namespace {

std::optional<DownloadFile> findInArea(const std::string& directory, const std::string& name,
                                       std::uint16_t area) {
    std::optional<std::string> dir = resolveDosPath(directory, LastComponent::kMustExist);
    if (!dir) {
        return std::nullopt;
    }
    std::optional<std::string> entry = findEntryIgnoringCase(*dir, name);
    if (!entry) {
        return std::nullopt;
    }
    std::string path = joinLinuxPath(*dir, *entry);
    struct stat info {};
    // stat follows a symbolic link, so a link to a regular file counts, with the size of its
    // target.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return DownloadFile{path, *entry, area, static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string::npos;
}

DownloadSelection selectDownloadFiles(const std::vector<FileRequest>& requests,
                                      const FileAreas& areas) {
    DownloadSelection selection;
    std::set<std::string> taken;
    for (const FileRequest& request : requests) {
        std::string shown = printable(request.text);
        if (!request.area) {
            selection.skipped.push_back(shown + ": not a file request ([AREA]NAME), skipped");
            continue;
        }
        std::string number = std::to_string(*request.area);
        // This must come before the lookup: it keeps a name such as "../X" from reaching
        // findInArea and pointing outside the area's directory.
        if (!isPlainFileName(request.name)) {
            selection.skipped.push_back(shown + ": not a plain file name, skipped");
            continue;
        }
        std::optional<std::string> directory = areas.directory(*request.area);
        if (!directory) {
            selection.skipped.push_back(shown + ": file area " + number +
                                        " is not configured, skipped");
            continue;
        }
        std::optional<DownloadFile> file = findInArea(*directory, request.name, *request.area);
        if (!file) {
            selection.skipped.push_back(shown + ": not in file area " + number + ", skipped");
            continue;
        }
        // A repeated file gets no line in skipped: when "[1]a.zip" and "[1]A.ZIP" resolve to one
        // path, the second insert reports false and the first entry stands.
        if (taken.insert(file->path).second) {
            selection.files.push_back(*file);
        }
    }
    return selection;
}

}  // namespace qv
