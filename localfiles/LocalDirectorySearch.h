// A find first/next search over the entries the platform found.
#pragma once

#include <cstddef>
#include <vector>

#include "dos/DosDirectory.h"
#include "host/FileServices.h"

namespace qv {

class LocalDirectorySearch : public DirectorySearch {
  public:
    explicit LocalDirectorySearch(std::vector<DosDirEntry> entries);

    bool next(DirEntry& entry) override;

  private:
    std::vector<DosDirEntry> entries_;
    std::size_t nextIndex_ = 0;
};

// The platform's entry as the interface gives it.
DirEntry toDirEntry(const DosDirEntry& found);

}  // namespace qv
