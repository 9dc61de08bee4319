/*
 * Turns DOS paths into Linux paths by walking them one component at a time. splitDosPath settles
 * where the path starts and cuts up the rest; resolveDosPathExplained then extends the path from
 * there, asking findEntryIgnoringCase for the spelling on disk of each named component it has to
 * look up. The outcome is a Linux path or a problem with the path as far as it was tried, and
 * resolveDosPath and existingFilePath reduce that to simpler results. Nothing is cached: drive
 * variables and directories are consulted anew on each call.
 */
#include "dos/DosPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qv {
namespace {

bool isSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

bool isAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// Changes ASCII letters only, whatever the locale. Other bytes must match exactly, so accented
// letters in a UTF-8 name keep their case.
char upperAscii(char ch) {
    return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
}

char lowerAscii(char ch) {
    return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// lstat does not follow a link, so a link whose target is missing still counts as an entry that
// holds its name.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Unlike exists, this follows links, so a link to a directory passes. An empty path means the
// current directory, as it does while a relative path is being walked.
bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Empty pieces are skipped: "\A//B\" gives "A" and "B", and a path of separators alone gives none.
// A trailing separator leaves no trace here, so the resolver looks at the path itself for it.
std::vector<std::string> splitComponents(std::string_view rest) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end])) {
            ++end;
        }
        if (end > start) {
            components.emplace_back(rest.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

}  // namespace

std::string joinLinuxPath(const std::string& a, std::string_view b) {
    if (a.empty()) {
        return std::string(b);
    }
    std::string joined = a;
    // A root of "/" already ends in the separator, so "/" and "tmp" give "/tmp", not "//tmp".
    if (joined.back() != '/') {
        joined += '/';
    }
    joined += b;
    return joined;
}

std::optional<std::string> dosDriveDirectory(char letter) {
    if (!isAsciiLetter(letter)) {
        return std::nullopt;
    }
    for (char spelled : {upperAscii(letter), lowerAscii(letter)}) {
        std::string name = "DOSDRIVE_";
        name += spelled;
        const char* value = std::getenv(name.c_str());
        // A variable that is set but empty counts as not set, and the search goes on to the
        // lower-case spelling.
        if (value != nullptr && *value != '\0') {
            return std::string(value);
        }
    }
    return std::nullopt;
}

bool namesUnmappedDrive(std::string_view path) {
    return path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':' &&
           !dosDriveDirectory(path[0]);
}

std::optional<DosPathParts> splitDosPath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) {
        return std::nullopt;  // the system would see only the part before it
    }
    DosPathParts parts;
    // Only the two characters of the drive are taken off, and no current directory is kept for
    // each drive, so "C:FOO" and "C:\FOO" name the same entry of the drive's directory.
    if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':') {
        std::optional<std::string> drive = dosDriveDirectory(path[0]);
        if (!drive) {
            return std::nullopt;
        }
        parts.root = *drive;
        parts.onDrive = true;
        path.remove_prefix(2);
    } else if (!path.empty() && isSeparator(path[0])) {
        parts.root = "/";
    }
    parts.components = splitComponents(path);
    return parts;
}

namespace {

// The smallest entry of dir equal to name ignoring case; closes dir.
std::optional<std::string> smallestMatch(DIR* dir, std::string_view name) {
    // Accepting null lets callers pass on the result of a failed open of the directory directly.
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view candidate = entry->d_name;
        // readdir promises no order, so the whole directory is read and the result does not depend
        // on the listing. For "readme", "README" wins over "Readme", since "E" sorts before "e".
        // The name is copied because the next readdir may overwrite the entry.
        if (equalIgnoringCase(candidate, name) && (!best || candidate < *best)) {
            best = std::string(candidate);
        }
    }
    ::closedir(dir);
    return best;
}

}  // namespace

std::optional<std::string> findEntryIgnoringCase(const std::string& directory,
                                                 std::string_view name) {
    const std::string listed = directory.empty() ? std::string(".") : directory;
    // The spelling given is tried first: it wins over other spellings and saves listing the
    // directory.
    if (exists(joinLinuxPath(listed, name))) {
        return std::string(name);
    }
    return smallestMatch(::opendir(listed.c_str()), name);
}

std::optional<std::string> findEntryIgnoringCase(int directoryFd, std::string_view name) {
    const std::string spelled(name);
    struct stat st;
    if (::fstatat(directoryFd, spelled.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return spelled;
    }
    // A new open of "." has its own read position and can be closed with the listing; directoryFd
    // stays open and unmoved for the caller.
    const int listing = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return std::nullopt;
    }
    DIR* dir = ::fdopendir(listing);
    // fdopendir takes over the descriptor only when it succeeds; after a failure it must still be
    // closed here.
    if (dir == nullptr) {
        ::close(listing);
    }
    return smallestMatch(dir, name);
}

namespace {

// The components from index on, joined to current as spelled.
std::string withRest(std::string current, const std::vector<std::string>& components,
                     std::size_t index) {
    for (std::size_t i = index; i < components.size(); ++i) {
        current = joinLinuxPath(current, components[i]);
    }
    return current;
}

DosPathResolution failed(DosPathProblem problem, std::string tried = std::string()) {
    DosPathResolution result;
    result.problem = problem;
    result.tried = std::move(tried);
    return result;
}

// Splits path, saying why it cannot be split.
DosPathResolution splitProblem(std::string_view path) {
    if (path.empty()) {
        return failed(DosPathProblem::kEmpty);
    }
    if (path.find('\0') != std::string_view::npos) {
        return failed(DosPathProblem::kNulByte);
    }
    // With an empty path and a NUL byte ruled out, an unmapped drive is the only reason left for
    // splitDosPath to fail, so path[0] is the drive letter. A new reason to fail there needs its
    // own test above this line.
    DosPathResolution result = failed(DosPathProblem::kUnmappedDrive, std::string(path));
    result.drive = upperAscii(path[0]);
    return result;
}

}  // namespace

DosPathResolution resolveDosPathExplained(std::string_view path, LastComponent last) {
    // An empty path is stopped here because splitDosPath accepts it, as a relative path without
    // components.
    std::optional<DosPathParts> parts = path.empty() ? std::nullopt : splitDosPath(path);
    if (!parts) {
        return splitProblem(path);
    }
    std::string current = parts->root;
    std::size_t depth = 0;  // components below the root, ".." taken off
    const std::vector<std::string>& components = parts->components;
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& component = components[i];
        if (component == "." || component == "..") {
            if (component == "..") {
                // In "C:\A\..\..", A raises depth to 1, the first ".." brings it back to 0 and the
                // second is refused. Without a drive, ".." at depth 0 is kept, so "..\X" can leave
                // the current directory.
                if (depth == 0 && parts->onDrive) {
                    return failed(DosPathProblem::kAboveDriveRoot,
                                  withRest(current, components, i));
                }
                depth = depth > 0 ? depth - 1 : 0;
            }
            // The dots stay in the result for the system to follow: "A\..\B" becomes "A/../B", and
            // A must exist although the path leaves it again.
            current = joinLinuxPath(current, component);
            continue;
        }
        // Cleared so that a failure below reports an errno from this component's lookup, not one
        // left by an earlier call.
        errno = 0;
        // Only the last component skips the lookup; the directories before it are still searched
        // ignoring case.
        if (i + 1 == count && last == LastComponent::kNew) {
            current = joinLinuxPath(current, component);
            ++depth;
            continue;
        }
        std::optional<std::string> found = findEntryIgnoringCase(current, component);
        // A missing last component is accepted for kMayBeNew only below a directory:
        // "FILE.TXT\NEW" gives kNotFound when FILE.TXT is a regular file.
        if (found) {
            current = joinLinuxPath(current, *found);
        } else if (i + 1 == count && last == LastComponent::kMayBeNew && isDirectory(current)) {
            current = joinLinuxPath(current, component);
        } else {
            DosPathResolution result =
                failed(DosPathProblem::kNotFound, withRest(current, components, i));
            // The lookup can fail without leaving an errno, in which case ENOENT stands in, so
            // error is never 0 for kNotFound.
            result.error = errno != 0 ? errno : ENOENT;
            return result;
        }
        ++depth;
    }
    if (current.empty()) {
        current = ".";
    }
    // A path that ends in a separator names a directory, as in DOS: a file
    // of that name is neither opened nor replaced through it.
    if (isSeparator(path.back()) && !isDirectory(current)) {
        return failed(DosPathProblem::kNotADirectory, current);
    }
    DosPathResolution result;
    result.linuxPath = std::move(current);
    return result;
}

std::optional<std::string> resolveDosPath(std::string_view path, LastComponent last) {
    return resolveDosPathExplained(path, last).linuxPath;
}

std::string existingFilePath(const std::string& path) {
    // A path that fails as a DOS path is passed on unchanged, so "a:b" can still name a Linux file
    // of that name when drive A is not mapped. When the file is missing, the caller's own open
    // fails on the path as it was given.
    std::optional<std::string> resolved = resolveDosPath(path, LastComponent::kMustExist);
    return resolved ? *resolved : path;
}

}  // namespace qv
