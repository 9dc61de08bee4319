/*
 * Turns a failed DOS path lookup or open into one line of text, and tells plain absence from other
 * failures. The overloads that take only a DOS path resolve it first and pass the result to those
 * that take a resolution, which act on its problem. Where the path resolved, the file is examined
 * again after the failure, so the line reflects its state at that later moment; the caller's errno
 * is the fallback.
 */
#include "dos/DosPathFailure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "dos/DosAttributes.h"

namespace qv {

namespace {

std::string systemReason(int errorNumber) {
    // An errno of 0 would read as success in a line about a failure, so it is reported as EIO.
    return std::strerror(errorNumber != 0 ? errorNumber : EIO);
}

bool isDirectoryPath(const std::string& linuxPath) {
    struct stat status;
    // stat follows symbolic links, so a link to a directory counts; a failed stat gives false.
    return ::stat(linuxPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isReadOnly(const std::string& linuxPath) {
    std::uint8_t attributes = 0;
    // Attributes that cannot be read count as not read-only, which leaves the errno to give the
    // reason.
    return readDosAttributes(linuxPath, attributes) == 0 && (attributes & dosattr::kReadOnly) != 0;
}

// What kind of file other than a regular file or a directory linuxPath
// is ("a FIFO"); empty for those two and when it cannot be told.
std::string otherKindOfFile(const std::string& linuxPath) {
    struct stat status;
    if (::stat(linuxPath.c_str(), &status) != 0) {
        return std::string();
    }
    if (S_ISFIFO(status.st_mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return "a device";
    }
    if (S_ISSOCK(status.st_mode)) {
        return "a socket";
    }
    return std::string();
}

// The reason for a path that resolved but did not open.
std::string resolvedReason(const std::string& linuxPath, bool forWriting, int errorNumber) {
    // The first check that applies replaces errorNumber: a directory reads as EISDIR whatever the
    // open reported.
    if (isDirectoryPath(linuxPath)) {
        return systemReason(EISDIR);
    }
    // Reads take regular files only.
    if (const std::string kind = otherKindOfFile(linuxPath); !forWriting && !kind.empty()) {
        return "not a regular file (" + kind + ")";
    }
    if (forWriting && isReadOnly(linuxPath)) {
        return "the file is read-only";
    }
    return systemReason(errorNumber);
}

std::string unmappedDrive(std::string_view dosPath, char drive) {
    const std::string letter(1, drive);
    return std::string(dosPath) + ": drive " + letter + ": is not mapped (set DOSDRIVE_" + letter +
           " to its directory)";
}

}  // namespace

bool isAbsenceFailure(std::string_view dosPath, LastComponent last, int errorNumber) {
    return isAbsenceFailure(resolveDosPathExplained(dosPath, last), errorNumber);
}

bool isAbsenceFailure(const DosPathResolution& resolution, int errorNumber) {
    if (resolution.problem == DosPathProblem::kNotFound) {
        // A lookup stopped by another error, such as EACCES, does not prove that the file is
        // missing.
        return resolution.error == ENOENT;
    }
    return resolution.problem == DosPathProblem::kNone && errorNumber == ENOENT;
}

std::string describeDosPathFailure(std::string_view dosPath, LastComponent last, bool forWriting,
                                   int errorNumber) {
    return describeDosPathFailure(resolveDosPathExplained(dosPath, last), dosPath, forWriting,
                                  errorNumber);
}

std::string describeDosPathFailure(const DosPathResolution& resolution, std::string_view dosPath,
                                   bool forWriting, int errorNumber) {
    switch (resolution.problem) {
        case DosPathProblem::kNone:
            // kNone has to come with linuxPath set, as it is dereferenced here without a test.
            return *resolution.linuxPath + ": " +
                   resolvedReason(*resolution.linuxPath, forWriting, errorNumber);
        case DosPathProblem::kEmpty:
            return "an empty path: " + systemReason(ENOENT);
        case DosPathProblem::kNulByte:
            // Shows only the part before the NUL, so the line itself holds none.
            return std::string(dosPath.substr(0, dosPath.find('\0'))) +
                   ": the path holds a NUL byte";
        case DosPathProblem::kUnmappedDrive:
            return unmappedDrive(dosPath, resolution.drive);
        case DosPathProblem::kNotFound:
            return resolution.tried + ": " + systemReason(resolution.error);
        case DosPathProblem::kAboveDriveRoot:
            return resolution.tried + ": climbs above the root of its drive";
        case DosPathProblem::kNotADirectory:
            return resolution.tried + ": " + systemReason(ENOTDIR);
    }
    return std::string(dosPath);
}

}  // namespace qv
