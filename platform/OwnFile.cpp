/*
 * Opens files without following a link at the last path component, turns a failed open into a
 * readable reason, and tells from a stat result whether a file is the program's own. The ownership
 * check takes a filled struct stat, not a path, so a caller can fstat the descriptor it already
 * holds and judge that very file.
 */
#include "platform/OwnFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {

namespace {

// "/run/x" gives "/run", "/x" gives "/", and a bare "x" gives "." for the current directory.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string fileKindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    return "of an unknown kind";
}

Result<UniqueFd> openWithoutFollowing(const std::string& path, int flags, mode_t mode) {
    const int all = flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd;
    do {
        fd = ::open(path.c_str(), all, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        return UniqueFd(fd);
    }
    // Kept before lstat, which may overwrite errno.
    const int reason = errno;
    // Whatever the system's reason (ELOOP, or EACCES for another user's link
    // in a sticky directory), a link at the name is the reason.
    struct stat named {};
    const bool exists = ::lstat(path.c_str(), &named) == 0;
    if (exists && S_ISLNK(named.st_mode)) {
        return failure("a symbolic link, which is not followed");
    }
    // ENXIO alone does not prove a FIFO, so the kind is checked as well.
    if (exists && S_ISFIFO(named.st_mode) && reason == ENXIO) {
        return failure("a FIFO that nobody reads");
    }
    return failure(std::strerror(reason));
}

std::string whyNotOwnFile(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        return "not a regular file but " + fileKindOf(status.st_mode);
    }
    // A second hard link would let a write here change a file known by another name; a count of 0,
    // an already unlinked file, is refused too.
    if (status.st_nlink != 1) {
        return "a file of " + std::to_string(status.st_nlink) + " links";
    }
    if (status.st_uid != ::geteuid()) {
        return "another user's file (uid " + std::to_string(status.st_uid) + ")";
    }
    return std::string();
}

bool othersMayWriteBeside(const std::string& path) {
    struct stat status {};
    return ::stat(directoryOf(path).c_str(), &status) == 0 && (status.st_mode & S_IWOTH) != 0;
}

}  // namespace qv
