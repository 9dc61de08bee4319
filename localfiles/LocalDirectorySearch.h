// A find first/next search over the entries the platform found.
#pragma once

#include <cstddef>
#include <vector>

#include "host/FileServices.h"
#include "platform/DosDirectory.h"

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
