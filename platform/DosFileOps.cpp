#include "platform/DosFileOps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/DosAttributes.h"
#include "platform/DosPath.h"

namespace qv {

int dosRemove(const std::string& dosPath) {
    std::optional<std::string> path = resolveDosPath(dosPath);
    std::uint8_t attributes = 0;
    if (!path || readDosAttributes(*path, attributes) != 0 ||
        (attributes & (dosattr::kDirectory | dosattr::kReadOnly)) != 0) {
        return -1;
    }
    return ::unlink(path->c_str()) == 0 ? 0 : -1;
}

namespace {

// Gives the file at source the permission bits and, where the process may,
// the owner and group of the file it is about to replace, so that a file
// swapped for its new copy stays usable by whoever could use it before (a
// board served by another user than the sysop's tools). Returns false when
// some of it was refused; the new file then keeps what it has, which is no
// reason to refuse the rename.
bool takeOverPermissions(const std::string& source, const std::string& replaced) {
    struct stat old {};
    if (::stat(replaced.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
        return true;
    }
    const bool owner = ::chown(source.c_str(), old.st_uid, old.st_gid) == 0 ||
                       ::chown(source.c_str(), static_cast<uid_t>(-1), old.st_gid) == 0;
    const bool mode = ::chmod(source.c_str(), old.st_mode & 07777) == 0;
    return owner && mode;
}

}  // namespace

int dosRename(const std::string& from, const std::string& to) {
    std::optional<std::string> source = resolveDosPath(from);
    std::optional<std::string> target = resolveDosPath(to, LastComponent::kMayBeNew);
    std::uint8_t targetAttributes = 0;
    if (!source || !target ||
        (readDosAttributes(*target, targetAttributes) == 0 &&
         (targetAttributes & dosattr::kReadOnly) != 0)) {
        return -1;
    }
    takeOverPermissions(*source, *target);
    return std::rename(source->c_str(), target->c_str()) == 0 ? 0 : -1;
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
