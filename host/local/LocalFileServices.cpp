/*
 * Binds the file services to the local file system. Opening parses the C mode first, then opens
 * the DOS file and wraps it in a text or binary stream that owns it. A held directory follows the
 * same path, but looks names up in the directory it keeps open instead of resolving a full path.
 * The remaining operations mostly pass straight to the platform's DOS functions and return their
 * results.
 */
#include "host/local/LocalFileServices.h"

#include <cstdlib>
#include <ctime>

#include "host/local/BinaryStream.h"
#include "host/local/LocalDirectorySearch.h"
#include "host/local/OpenMode.h"
#include "host/local/TextStream.h"
#include "platform/DosDirectory.h"
#include "platform/DosFile.h"
#include "platform/DosFileOps.h"
#include "platform/DosPath.h"
#include "platform/ExitSignals.h"
#include "platform/HeldDirectory.h"

namespace qv {

namespace {

// The stream of mode over name in the directory; null when the mode is no
// fopen mode or the file does not open.
std::unique_ptr<Stream> openIn(const HeldDirectory& directory, const std::string& name,
                               const std::string& mode) {
    // Parsing comes first, so a bad mode returns null before any file is opened, or created by a
    // writing mode.
    std::optional<OpenMode> parsed = parseOpenMode(mode);
    if (!parsed) {
        return nullptr;
    }
    std::unique_ptr<DosFile> file = directory.openFile(name, parsed->access);
    if (!file) {
        return nullptr;
    }
    if (parsed->text) {
        return std::make_unique<TextStream>(std::move(file));
    }
    return std::make_unique<BinaryStream>(std::move(file));
}

// Owns the held directory for its whole life, so names keep referring to that directory even if
// its path is renamed meanwhile.
class LocalDirectory : public DirectoryHandle {
  public:
    explicit LocalDirectory(std::unique_ptr<HeldDirectory> held) : held_(std::move(held)) {}

    std::unique_ptr<Stream> open(const std::string& name, const std::string& mode) override {
        return openIn(*held_, name, mode);
    }
    int remove(const std::string& name) override { return held_->remove(name); }
    int rename(const std::string& from, const std::string& to) override {
        return held_->rename(from, to);
    }

  private:
    std::unique_ptr<HeldDirectory> held_;
};

}  // namespace

std::unique_ptr<Stream> LocalFileServices::open(const std::string& path, const std::string& mode) {
    std::optional<OpenMode> parsed = parseOpenMode(mode);
    if (!parsed) {
        return nullptr;
    }
    std::unique_ptr<DosFile> file = DosFile::open(path, parsed->access);
    if (!file) {
        return nullptr;
    }
    if (parsed->text) {
        return std::make_unique<TextStream>(std::move(file));
    }
    return std::make_unique<BinaryStream>(std::move(file));
}

std::unique_ptr<DirectorySearch> LocalFileServices::findFirst(const std::string& pattern,
                                                              std::uint8_t attributeMask,
                                                              DirEntry& first) {
    auto search = std::make_unique<LocalDirectorySearch>(findDosEntries(pattern, attributeMask));
    // The first entry is taken here, so the caller's first next() on the returned search gives the
    // second match. With no match the search is dropped and null returned.
    if (!search->next(first)) {
        return nullptr;
    }
    return search;
}

int LocalFileServices::remove(const std::string& path) {
    return dosRemove(path);
}

int LocalFileServices::rename(const std::string& from, const std::string& to) {
    return dosRename(from, to);
}

int LocalFileServices::getAttributes(const std::string& path, std::uint8_t& attributes) {
    return dosGetAttributes(path, attributes);
}

int LocalFileServices::setAttributes(const std::string& path, std::uint8_t attributes) {
    return dosSetAttributes(path, attributes);
}

int LocalFileServices::access(const std::string& path, int mode) {
    return dosAccess(path, mode);
}

std::optional<std::string> LocalFileServices::getEnv(const std::string& name) {
    // A variable set to nothing gives an empty string, not none. The value is copied because a
    // later change to the environment may invalidate the pointer.
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::uint32_t LocalFileServices::time() {
    // The cast keeps the low 32 bits, so the count wraps to 0 after 4294967295.
    return static_cast<std::uint32_t>(std::time(nullptr));
}

std::unique_ptr<DirectoryHandle> LocalFileServices::openDirectory(const std::string& path) {
    std::unique_ptr<HeldDirectory> held = HeldDirectory::open(path);
    if (!held) {
        return nullptr;
    }
    return std::make_unique<LocalDirectory>(std::move(held));
}

void LocalFileServices::removeOnExitSignal(const std::string& path) {
    // The path is resolved now, with a last component that need not exist yet, so removal can be
    // armed before the file is created. A path that does not resolve arms nothing.
    if (std::optional<std::string> linuxPath = resolveDosPath(path, LastComponent::kMayBeNew)) {
        // The qv:: prefix is needed: without it the name would find this method, which would call
        // itself without end.
        qv::removeOnExitSignal(*linuxPath);
    }
}

void LocalFileServices::forgetRemovalOnExit() {
    qv::forgetRemovalOnExit();
}

}  // namespace qv
