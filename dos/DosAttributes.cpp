#include "dos/DosAttributes.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/Descriptors.h"

namespace qv {
namespace {

constexpr mode_t kAllWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

bool isHiddenName(std::string_view name) {
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

// The permission bits of the file of status with read-only set or cleared
// as attributes says.
mode_t modeWith(const struct stat& status, std::uint8_t attributes) {
    mode_t mode = status.st_mode & 07777;
    if ((attributes & dosattr::kReadOnly) != 0) {
        mode &= ~kAllWriteBits;
    } else if ((mode & S_IWUSR) == 0) {
        mode |= S_IWUSR;
    }
    return mode;
}

}  // namespace

std::string_view lastComponentOf(std::string_view linuxPath) {
    while (linuxPath.size() > 1 && linuxPath.back() == '/') {
        linuxPath.remove_suffix(1);
    }
    const std::size_t slash = linuxPath.rfind('/');
    return slash == std::string_view::npos ? linuxPath : linuxPath.substr(slash + 1);
}

std::uint8_t dosAttributesOf(const struct stat& status, std::string_view name) {
    std::uint8_t attributes = 0;
    if ((status.st_mode & S_IWUSR) == 0) {
        attributes |= dosattr::kReadOnly;
    }
    if (isHiddenName(name)) {
        attributes |= dosattr::kHidden;
    }
    if (S_ISDIR(status.st_mode)) {
        attributes |= dosattr::kDirectory;
    } else if (S_ISREG(status.st_mode)) {
        attributes |= dosattr::kArchive;
    }
    return attributes;
}

int readDosAttributes(const std::string& linuxPath, std::uint8_t& attributes) {
    struct stat status;
    if (::stat(linuxPath.c_str(), &status) != 0) {
        return -1;
    }
    attributes = dosAttributesOf(status, lastComponentOf(linuxPath));
    return 0;
}

bool isReadOnlyEntry(int directoryFd, const std::string& name) {
    struct stat status;
    return ::fstatat(directoryFd, name.c_str(), &status, 0) == 0 &&
           (dosAttributesOf(status, name) & dosattr::kReadOnly) != 0;
}

int writeDosAttributes(const std::string& linuxPath, std::uint8_t attributes) {
    // The change goes by descriptor to the file that stands at the name, never
    // through a link to another: DOS knows no links, and a link planted in a
    // directory others may write would lead the change into its target.
    struct stat named;
    if (::lstat(linuxPath.c_str(), &named) != 0 ||
        !(S_ISREG(named.st_mode) || S_ISDIR(named.st_mode))) {
        return -1;
    }
    const UniqueFd file(
        ::open(linuxPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        // A file its owner may not read is changed by name, still without
        // following a link.
        const mode_t mode = modeWith(named, attributes);
        return errno == EACCES &&
                       (mode == (named.st_mode & 07777) ||
                        ::fchmodat(AT_FDCWD, linuxPath.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0)
                   ? 0
                   : -1;
    }
    struct stat status;
    if (::fstat(file.get(), &status) != 0 ||
        !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) {
        return -1;
    }
    const mode_t mode = modeWith(status, attributes);
    if (mode == (status.st_mode & 07777)) {
        return 0;
    }
    return ::fchmod(file.get(), mode) == 0 ? 0 : -1;
}

}  // namespace qv
