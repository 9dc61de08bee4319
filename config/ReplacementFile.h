// ReplacementFile: the new content of a file, written under a unique name in
// the file's own directory and moved over it with rename once complete. A
// reader on another node thus finds the old file or the new one, never a
// half-written one, and a failure leaves the old file as it was. The
// directory is held open from the start, so the new file is renamed or
// removed where it is even when the directory is moved meanwhile. From its
// creation until it is committed or discarded, a signal that ends the
// program removes the new file (FileServices::removeOnExitSignal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/FileServices.h"

namespace qv {

// true when path exists and carries the read-only attribute.
bool isReadOnlyFile(FileServices& files, const std::string& path);
// true when path names a directory.
bool isDirectoryEntry(FileServices& files, const std::string& path);

class ReplacementFile {
  public:
    // Starts the replacement of target, the new file opened in mode ("wb",
    // or "wt" for a DOS text file). Null when target exists but is read-only
    // (it must not change) or is a directory (no file can take its place),
    // when no unique name can be made in its directory
    // or when the new file cannot be created.
    static std::unique_ptr<ReplacementFile> create(FileServices& files, const std::string& target,
                                                   const std::string& mode = "wb");

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Removes the new file unless it was committed.
    ~ReplacementFile();

    // Appends bytes; false once any write has failed.
    bool write(const void* data, std::size_t size);
    // Flushes and closes the new file and renames it to the target. false,
    // with the new file removed and the target unchanged, when a write, the
    // close or the rename failed.
    bool commit();
    // Closes and removes the new file; the target is unchanged.
    void discard();

    // The new file's path as it was made (under the directory's old path).
    const std::string& temporaryPath() const { return names_.temporaryPath; }

  private:
    struct Names {
        std::string target;     // in the directory
        std::string temporary;  // in the directory
        std::string temporaryPath;
    };

    ReplacementFile(std::unique_ptr<DirectoryHandle> directory, Names names,
                    std::unique_ptr<Stream> stream, ExitRemoval removal);
    bool flush();

    std::unique_ptr<DirectoryHandle> directory_;
    Names names_;
    std::unique_ptr<Stream> stream_;
    // The new file's removal by a signal, until it is renamed or removed.
    ExitRemoval removal_;
    std::vector<std::uint8_t> buffer_;
    bool failed_ = false;
    bool done_ = false;
};

}  // namespace qv
