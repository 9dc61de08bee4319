#include "dos/DosFileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/DosAttributes.h"
#include "dos/DosPath.h"

namespace qv {

namespace {

// True when name, in the directory open on directoryFd (AT_FDCWD for a
// path), is a regular file itself, not a link to one.
bool isRegularEntry(int directoryFd, const std::string& name) {
    struct stat status {};
    return ::fstatat(directoryFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode);
}

// Gives source the permission bits and, where the process may, the owner
// and group of replaced, the file it is about to replace, so that a file
// swapped for its new copy stays usable by whoever could use it before (a
// board served by another user than the sysop's tools). Returns false when
// some of it was refused; the new file then keeps what it has, which is no
// reason to refuse the rename.
bool takeOverPermissions(int directoryFd, const std::string& source, const std::string& replaced) {
    struct stat old {};
    if (::fstatat(directoryFd, replaced.c_str(), &old, 0) != 0 || !S_ISREG(old.st_mode)) {
        return true;
    }
    const char* from = source.c_str();
    const bool owner = ::fchownat(directoryFd, from, old.st_uid, old.st_gid, 0) == 0 ||
                       ::fchownat(directoryFd, from, static_cast<uid_t>(-1), old.st_gid, 0) == 0;
    const bool mode = ::fchmodat(directoryFd, from, old.st_mode & 07777, 0) == 0;
    return owner && mode;
}

int removeEntry(int directoryFd, const std::string& name) {
    if (!isRegularEntry(directoryFd, name) || isReadOnlyEntry(directoryFd, name)) {
        return -1;
    }
    return ::unlinkat(directoryFd, name.c_str(), 0) == 0 ? 0 : -1;
}

int renameEntry(int directoryFd, const std::string& from, const std::string& to) {
    if (isReadOnlyEntry(directoryFd, to)) {
        return -1;
    }
    takeOverPermissions(directoryFd, from, to);
    return ::renameat(directoryFd, from.c_str(), directoryFd, to.c_str()) == 0 ? 0 : -1;
}

}  // namespace

int dosRemove(const std::string& dosPath) {
    std::optional<std::string> path = resolveDosPath(dosPath);
    return path ? removeEntry(AT_FDCWD, *path) : -1;
}

int dosRemoveAt(int directoryFd, const std::string& name) {
    std::optional<std::string> entry = findEntryIgnoringCase(directoryFd, name);
    return entry ? removeEntry(directoryFd, *entry) : -1;
}

int dosRename(const std::string& from, const std::string& to) {
    std::optional<std::string> source = resolveDosPath(from);
    std::optional<std::string> target = resolveDosPath(to, LastComponent::kMayBeNew);
    return source && target ? renameEntry(AT_FDCWD, *source, *target) : -1;
}

int dosRenameAt(int directoryFd, const std::string& from, const std::string& to) {
    std::optional<std::string> source = findEntryIgnoringCase(directoryFd, from);
    const std::string target = findEntryIgnoringCase(directoryFd, to).value_or(to);
    return source ? renameEntry(directoryFd, *source, target) : -1;
}

int dosGetAttributes(const std::string& dosPath, std::uint8_t& attributes) {
    std::optional<std::string> path = resolveDosPath(dosPath);
    return path ? readDosAttributes(*path, attributes) : -1;
}

int dosSetAttributes(const std::string& dosPath, std::uint8_t attributes) {
    std::optional<std::string> path = resolveDosPath(dosPath);
    return path ? writeDosAttributes(*path, attributes) : -1;
}

int dosAccess(const std::string& dosPath, int mode) {
    std::optional<std::string> path = resolveDosPath(dosPath);
    std::uint8_t attributes = 0;
    if (!path || readDosAttributes(*path, attributes) != 0) {
        return -1;
    }
    if ((mode & 2) != 0 &&
        ((attributes & dosattr::kReadOnly) != 0 || ::access(path->c_str(), W_OK) != 0)) {
        return -1;
    }
    if ((mode & 4) != 0 && ::access(path->c_str(), R_OK) != 0) {
        return -1;
    }
    return 0;
}

}  // namespace qv
