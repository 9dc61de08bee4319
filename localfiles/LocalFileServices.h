// FileServices on the local file system, through the DOS stand-in of
// dos/: DOS paths with either separator, drive letters mapped by the
// DOSDRIVE_X environment variables, names found ignoring case. qelutil and
// the console build use it.
#pragma once

#include <string>
#include <vector>

#include "dos/DosPath.h"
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
    // The Linux path tried and the system's reason, or the unmapped drive.
    std::string lastFailure() const override { return lastFailure_; }
    bool lastFailureIsAbsence() const override { return lastFailureIsAbsence_; }
    // The Linux path as far as it resolves, the rest as spelled.
    std::string nativePath(const std::string& path) const override;

    // The paths that an open or an existence test could not look for
    // because their drive is not mapped, each once, in the order met.
    const std::vector<std::string>& unmappedDrivePaths() const { return unmappedDrivePaths_; }

    // Held by its descriptor (openat, renameat, unlinkat).
    std::unique_ptr<DirectoryHandle> openDirectory(const std::string& path) override;
    // Through the platform's exit signal handlers, with the Linux path that
    // path names when it is armed.
    void removeOnExitSignal(const std::string& path) override;
    void forgetRemovalOnExit(const std::string& path) override;

    // Records why renaming from to to failed: the source when it cannot be
    // found, else the target.
    void noteRenameFailure(const std::string& from, const std::string& to, int errorNumber);

  private:
    // Records why path failed; errorNumber is the errno of the failure.
    void noteFailure(const std::string& path, LastComponent last, bool forWriting, int errorNumber);
    // The same for a path already looked up (resolution of path).
    void noteFailure(const DosPathResolution& resolution, const std::string& path, bool forWriting,
                     int errorNumber);
    void noteOpened() {
        lastFailure_.clear();
        lastFailureIsAbsence_ = false;
    }
    void noteUnmappedDrive(const std::string& path);

    std::string lastFailure_;
    bool lastFailureIsAbsence_ = false;
    std::vector<std::string> unmappedDrivePaths_;
    // The paths armed for removal on an exit signal, and their Linux paths.
    std::vector<std::pair<std::string, std::string>> armedRemovals_;
};

}  // namespace qv
