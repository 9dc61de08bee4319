// The list of top-file entries and its reader of TOPFILES.IDX.
#pragma once

#include <cstdint>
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

// The most entries the module loads: far above any real list of top files,
// so that a damaged or hostile index cannot take the machine's memory.
constexpr std::int32_t kMaxTopFiles = 100'000;

// The entries of TOPFILES.IDX in the system directory, in file order, at
// most kMaxTopFiles of them; a partial record at the end is dropped and a
// read error ends the file. None when the file cannot be opened or the list
// cannot be made. When memory for an entry runs out, the entries made so far
// are kept. stoppedAtCap (may be null) is set to whether the file holds
// records beyond the cap.
std::unique_ptr<ItemList> loadTopFiles(const BbsPaths& paths, const ModuleSettings& settings,
                                       bool* stoppedAtCap = nullptr);

}  // namespace qv
