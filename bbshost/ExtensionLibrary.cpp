/*
 * Opens the extension's shared library and finds the three symbols the host needs, returning a
 * message with the path at the first step that fails. The object holds the dlopen handle and
 * closes it when destroyed, so the table, the cells and the entry are usable only while it lives.
 */
#include "bbshost/ExtensionLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "hostabi/HostCellLayout.h"

namespace qv {

namespace {

// dlopen searches the library path for a name without a slash; a file
// named on the command line is meant as it is.
std::string asFilePath(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

Result<std::unique_ptr<ExtensionLibrary>> ExtensionLibrary::load(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return failure(path + ": " + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return failure(path + ": not a file");
    }
    // Owned from here on, so each failure return below also closes a handle that was opened.
    std::unique_ptr<ExtensionLibrary> library(new ExtensionLibrary);
    // RTLD_NOW resolves the library's functions at load, so a missing one fails here and not in
    // the middle of a session.
    library->handle_ = ::dlopen(asFilePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library->handle_ == nullptr) {
        // dlerror may give null, which must not reach the string concatenation.
        const char* reason = ::dlerror();
        return failure(path + ": not a loadable library (" + (reason != nullptr ? reason : "") +
                       ")");
    }
    library->table_ = static_cast<QvSlot*>(::dlsym(library->handle_, extension::kServiceTable));
    library->cells_ = static_cast<std::uint8_t*>(::dlsym(library->handle_, extension::kHostCells));
    void* entry = ::dlsym(library->handle_, extension::kEntry);
    if (library->table_ == nullptr || library->cells_ == nullptr || entry == nullptr) {
        return failure(path + ": not an extension (no " +
                       (library->table_ == nullptr   ? std::string(extension::kServiceTable)
                        : library->cells_ == nullptr ? std::string(extension::kHostCells)
                                                     : std::string(extension::kEntry)) +
                       ")");
    }
    library->entry_ = reinterpret_cast<Entry>(entry);
    return library;
}

ExtensionLibrary::~ExtensionLibrary() {
    if (handle_ != nullptr) {
        ::dlclose(handle_);
    }
}

}  // namespace qv
