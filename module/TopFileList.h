// The list of top-file entries and its reader of TOPFILES.IDX.
#pragma once

#include <memory>

#include "classlib/ItemList.h"
#include "config/BbsPaths.h"
#include "module/ModuleSettings.h"

namespace qv {

// An ItemList that owns ListItem objects and destroys them properly.
class TopFileList : public ItemList {
  public:
    TopFileList() : ItemList(1) {}
    // Removes every entry while this class's destroyItem is in force.
    ~TopFileList() override;

    void destroyItem(void* item) override;
};

// The entries of TOPFILES.IDX in the system directory, in file order; a
// partial record at the end is dropped and a read error ends the file. None
// when the file cannot be opened or the list cannot be made. When memory for
// an entry runs out, the entries made so far are kept.
std::unique_ptr<ItemList> loadTopFiles(const BbsPaths& paths, const ModuleSettings& settings);

}  // namespace qv
