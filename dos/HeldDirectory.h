// A directory held open by its descriptor, so that files made in it are
// opened, renamed and removed there even when the directory is renamed or
// moved while they exist (openat, renameat, unlinkat). Names are single
// components, found ignoring case as DOS paths are.
#pragma once

#include <memory>
#include <string>

#include "dos/DosFile.h"
#include "platform/Descriptors.h"

namespace qv {

class HeldDirectory {
  public:
    // The directory that dosPath names; null when it cannot be resolved or
    // opened.
    static std::unique_ptr<HeldDirectory> open(const std::string& dosPath);

    // As DosFile::open, dosRemove and dosRename, within the directory.
    std::unique_ptr<DosFile> openFile(const std::string& name, const FileAccess& access) const;
    int remove(const std::string& name) const;
    int rename(const std::string& from, const std::string& to) const;

  private:
    explicit HeldDirectory(int descriptor) : descriptor_(descriptor) {}

    UniqueFd descriptor_;
};

}  // namespace qv
