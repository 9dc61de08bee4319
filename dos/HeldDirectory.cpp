/*
 * Resolves a DOS path once, opens the directory and keeps its descriptor; later opens, removals
 * and renames pass that descriptor with a name, so the directory's DOS path is not resolved again.
 */
#include "dos/HeldDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/DosFileOps.h"
#include "dos/DosPath.h"

namespace qv {

std::unique_ptr<HeldDirectory> HeldDirectory::open(const std::string& dosPath) {
    std::optional<std::string> linuxPath = resolveDosPath(dosPath);
    if (!linuxPath) {
        return nullptr;
    }
    // An empty resolved path is taken as the current directory, since open fails on an empty
    // string.
    const std::string path = linuxPath->empty() ? std::string(".") : *linuxPath;
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<HeldDirectory>(new HeldDirectory(descriptor));
}

std::unique_ptr<DosFile> HeldDirectory::openFile(const std::string& name,
                                                 const FileAccess& access) const {
    return DosFile::openAt(descriptor_.get(), name, access);
}

int HeldDirectory::remove(const std::string& name) const {
    return dosRemoveAt(descriptor_.get(), name);
}

int HeldDirectory::rename(const std::string& from, const std::string& to) const {
    return dosRenameAt(descriptor_.get(), from, to);
}

}  // namespace qv
