#include "bbshost/downloads/DownloadFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "base/PrintableText.h"
#include "dos/DosPath.h"

namespace qv {

namespace {

// Where a request's name led in its area.
enum class Found { kFile, kMissing, kOutside };

struct AreaLookup {
    Found found = Found::kMissing;
    DownloadFile file;
};

// The path with every link, "." and ".." resolved; none when it names
// nothing (a dangling link among them).
std::optional<std::string> realPathOf(const std::string& path) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return real.string();
}

// True when the real path path lies in the real directory area, at any
// depth.
bool liesUnder(const std::string& path, std::string area) {
    if (area.empty() || area.back() != '/') {
        area += '/';
    }
    return path.size() > area.size() && path.compare(0, area.size(), area) == 0;
}

// Finds name in the area's directory and resolves it. The file is taken only
// when its real path lies under the real path of the directory, so that a
// link in the area leads nowhere else; the path kept is the resolved one, so
// the program that sends the file opens what was checked, not the link.
AreaLookup findInArea(const std::string& directory, const std::string& name, std::uint16_t area) {
    std::optional<std::string> dir = resolveDosPath(directory, LastComponent::kMustExist);
    std::optional<std::string> realDir = dir ? realPathOf(*dir) : std::nullopt;
    std::optional<std::string> entry = realDir ? findEntryIgnoringCase(*dir, name) : std::nullopt;
    if (!entry) {
        return AreaLookup{};
    }
    std::optional<std::string> real = realPathOf(joinLinuxPath(*dir, *entry));
    if (!real) {
        return AreaLookup{};
    }
    if (!liesUnder(*real, *realDir)) {
        return AreaLookup{Found::kOutside, {}};
    }
    struct stat info {};
    if (::stat(real->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return AreaLookup{};
    }
    return AreaLookup{Found::kFile,
                      DownloadFile{*real, *entry, area, static_cast<std::uint64_t>(info.st_size)}};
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
        AreaLookup lookup = findInArea(*directory, request.name, *request.area);
        if (lookup.found == Found::kOutside) {
            selection.skipped.push_back(shown + ": outside its file area, skipped");
            continue;
        }
        if (lookup.found == Found::kMissing) {
            selection.skipped.push_back(shown + ": not in file area " + number + ", skipped");
            continue;
        }
        if (taken.insert(lookup.file.path).second) {
            selection.files.push_back(lookup.file);
        }
    }
    return selection;
}

}  // namespace qv
