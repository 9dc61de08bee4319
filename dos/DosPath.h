// DOS path names on the Linux file system. Both "\" and "/" separate
// components and a run of separators counts as one; a drive letter "X:" names
// the directory in the environment variable DOSDRIVE_X. DOS names have no
// case, and files copied from a DOS disk often arrive in lower case, so a
// component that does not exist as spelled is looked up ignoring case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What the last component of a path must be.
enum class LastComponent {
    kMustExist,  // an existing file or directory (open for reading, delete, ...)
    kMayBeNew,   // a file that may be created: an existing match, else as spelled
    kNew,        // a file to be made new (an exclusive creation): as spelled, with
                 // no search for another spelling, so that making a new file never
                 // lists its directory; the creation fails when that name is taken
};

// A DOS path taken apart: where it starts ("/" for an absolute path, the
// drive's directory, or empty for a relative path) and its components, with
// empty ones dropped.
struct DosPathParts {
    std::string root;
    std::vector<std::string> components;
    bool onDrive = false;  // root is a drive's directory, the top of that drive
};

// The directory that drive letter (either case) maps to: DOSDRIVE_X with the
// letter in upper case, else in lower case. None when neither is set or the
// value is empty.
std::optional<std::string> dosDriveDirectory(char letter);

// true when path begins with a drive letter that is not mapped.
bool namesUnmappedDrive(std::string_view path);

// Splits path; none when it names a drive that is not mapped or holds a NUL
// byte.
std::optional<DosPathParts> splitDosPath(std::string_view path);

// The entry of directory that name stands for: name itself when it exists as
// spelled, else the smallest (by byte order) of the entries equal to it
// ignoring ASCII case. None when there is none or directory cannot be read.
std::optional<std::string> findEntryIgnoringCase(const std::string& directory,
                                                 std::string_view name);
// The same in the directory open on directoryFd.
std::optional<std::string> findEntryIgnoringCase(int directoryFd, std::string_view name);

// Why a DOS path names no Linux path.
enum class DosPathProblem {
    kNone,
    kEmpty,
    kNulByte,
    kUnmappedDrive,   // drive is the letter, DOSDRIVE_<letter> is not set
    kNotFound,        // a component cannot be found; error holds the reason
    kAboveDriveRoot,  // a ".." climbs above the root of a drive
    kNotADirectory,   // ends in a separator but names no directory
};

// The outcome of resolving a DOS path: the Linux path, or the problem with
// what was tried: the Linux path as far as it was found, the rest of the
// components as spelled.
struct DosPathResolution {
    std::optional<std::string> linuxPath;
    DosPathProblem problem = DosPathProblem::kNone;
    std::string tried;
    char drive = '\0';
    int error = 0;  // errno of the failed lookup (kNotFound)
};

// resolveDosPath, with the reason when the path names nothing.
DosPathResolution resolveDosPathExplained(std::string_view path,
                                          LastComponent last = LastComponent::kMustExist);

// The Linux path that a DOS path names. Every directory component must exist
// (found ignoring case, the name as spelled tried first, each directory
// listed at most once); the last one is resolved as last says. None when the
// path is empty, names an unmapped drive, holds a NUL byte, a component
// cannot be found, a ".." would climb above a drive's root (as in DOS, whose
// root directories have no parent), or the path ends in a separator but
// names no directory.
std::optional<std::string> resolveDosPath(std::string_view path,
                                          LastComponent last = LastComponent::kMustExist);

// The Linux path that a path given by the sysop or the module names: a DOS
// path resolved as resolveDosPath resolves one that must exist, else the
// path as spelled. For files that must exist.
std::string existingFilePath(const std::string& path);

// "a" joined to "b" with one "/" between them (b alone when a is empty).
std::string joinLinuxPath(const std::string& a, std::string_view b);

}  // namespace qv
