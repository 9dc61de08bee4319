// FileServices on the local file system, through the DOS stand-in of
// platform/: DOS paths with either separator, drive letters mapped by the
// DOSDRIVE_X environment variables, names found ignoring case. qelutil and
// the console build use it.
#pragma once

#include "host/FileServices.h"

namespace qv {

class LocalFileServices : public FileServices {
  public:
    LocalFileServices() = default;

    // Null also for a mode that is not a C fopen mode and for a directory.
    std::unique_ptr<Stream> open(const std::string& path, const std::string& mode) override;
    // The entries in name order; "." and ".." are among them when the mask
    // asks for directories.
    std::unique_ptr<DirectorySearch> findFirst(const std::string& pattern,
                                               std::uint8_t attributeMask,
                                               DirEntry& first) override;
    // Fails for a directory and for a read-only file, as in DOS.
    int remove(const std::string& path) override;
    // Replaces an existing file of the new name.
    int rename(const std::string& from, const std::string& to) override;
    int getAttributes(const std::string& path, std::uint8_t& attributes) override;
    // Only the read-only bit takes effect.
    int setAttributes(const std::string& path, std::uint8_t attributes) override;
    int access(const std::string& path, int mode) override;
    std::optional<std::string> getEnv(const std::string& name) override;
    std::uint32_t time() override;
    // Held by its descriptor (openat, renameat, unlinkat).
    std::unique_ptr<DirectoryHandle> openDirectory(const std::string& path) override;
    // Through the platform's exit signal handlers.
    void removeOnExitSignal(const std::string& path) override;
    void forgetRemovalOnExit() override;
};

}  // namespace qv
