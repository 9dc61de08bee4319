/*
 * Derives DOS attribute bits from a file's mode and name, and turns the read-only bit back into
 * write permissions. Reading and the read-only test both go through dosAttributesOf, so they agree
 * on what each bit means.
 */
#include "platform/DosAttributes.h"

#include <fcntl.h>

namespace qv {
namespace {

constexpr mode_t kAllWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

bool isHiddenName(std::string_view name) {
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

}  // namespace

std::string_view lastComponentOf(std::string_view linuxPath) {
    // "/usr/lib/" gives "lib". The size test keeps a lone "/", whose last component is then empty.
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
    // Flag 0 follows a symbolic link, so the answer concerns its target.
    return ::fstatat(directoryFd, name.c_str(), &status, 0) == 0 &&
           (dosAttributesOf(status, name) & dosattr::kReadOnly) != 0;
}

int writeDosAttributes(const std::string& linuxPath, std::uint8_t attributes) {
    struct stat status;
    if (::stat(linuxPath.c_str(), &status) != 0) {
        return -1;
    }
    mode_t mode = status.st_mode & 07777;
    if ((attributes & dosattr::kReadOnly) != 0) {
        // Setting takes 0666 to 0444; clearing then gives 0644, since only the owner's bit
        // returns.
        mode &= ~kAllWriteBits;
    } else if ((mode & S_IWUSR) == 0) {
        mode |= S_IWUSR;
    }
    // A file already in the wanted state succeeds without chmod, and so without the right to
    // change it.
    if (mode == (status.st_mode & 07777)) {
        return 0;
    }
    return ::chmod(linuxPath.c_str(), mode) == 0 ? 0 : -1;
}

}  // namespace qv
