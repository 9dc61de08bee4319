/*
 * Turns the file-areas text into a map from area number to directory. readFileAreas strips each
 * line of its comment, splits it at the first gap, makes a relative directory absolute and adds
 * it. The first bad line fails the whole read, so a caller never gets a partly filled set.
 */
#include "bbshost/downloads/FileAreas.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/TextLines.h"
#include "dos/DosPath.h"
#include "dos/SmallTextFile.h"

namespace qv {

namespace {

// The line without its comment: "#" at its start or after white space.
std::string_view withoutComment(std::string_view line) {
    // "5 C:\FILES # new" is cut before the "#", while "5 C:\C#" stays whole, as its "#" follows a
    // letter.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

bool isDosRooted(std::string_view path) {
    // A drive alone is enough: "C:FILES" counts as rooted too and is not joined to the base
    // directory.
    bool drive = path.size() >= 2 && path[1] == ':' &&
                 ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

// The absolute directory holding the file at path, with a "/" at its end.
std::string directoryPart(const std::string& path) {
    std::error_code ignored;
    std::string absolute = std::filesystem::absolute(path, ignored).string();
    // The slash is kept so that a relative name can simply be appended: "/bbs/areas.txt" gives
    // "/bbs/".
    return absolute.substr(0, absolute.find_last_of('/') + 1);
}

}  // namespace

std::optional<std::string> FileAreas::directory(std::uint16_t area) const {
    auto found = directories_.find(area);
    if (found == directories_.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool FileAreas::add(std::uint16_t area, std::string directory) {
    // emplace leaves an existing entry as it is, so a second add of an area returns false and
    // keeps the first directory.
    return directories_.emplace(area, std::move(directory)).second;
}

Result<FileAreas> readFileAreas(const std::string& path) {
    std::string linuxPath = existingFilePath(path);
    const Result<std::vector<std::string>> lines = readTextFileLines(linuxPath);
    if (!lines) {
        return failure(lines.error());
    }
    std::string base = directoryPart(linuxPath);

    FileAreas areas;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        std::string at = path + ":" + std::to_string(i + 1) + ": ";
        std::string_view line = trimmed(withoutComment((*lines)[i]));
        if (line.empty()) {
            continue;
        }
        std::size_t gap = line.find_first_of(" \t");
        std::optional<std::int64_t> number = parseDecimal(line.substr(0, gap));
        // A line with a number only has no gap, and substr from npos would throw; the empty
        // directory is refused below instead.
        std::string_view directory =
            gap == std::string_view::npos ? std::string_view() : trimmed(line.substr(gap));
        // The range is checked before the cast to 16 bits, where 65536 would turn into area 0.
        if (!number || *number < 0 || *number > 65535 || directory.empty()) {
            return failure(at + "not an area line (NUMBER DIRECTORY, NUMBER 0 to 65535)");
        }
        std::string absolute(directory);
        if (!isDosRooted(directory)) {
            absolute = base + absolute;
        }
        if (!areas.add(static_cast<std::uint16_t>(*number), absolute)) {
            return failure(at + "area " + std::to_string(*number) + " is configured twice");
        }
    }
    return areas;
}

}  // namespace qv
