/*
 * Reads TOPFILES.IDX record by record into a list that owns its entries and deletes them through
 * their ListItem base.
 */
#include "module/TopFileList.h"

#include <new>

#include "classlib/ListItem.h"
#include "module/TopFileEntry.h"

namespace qv {

TopFileList::~TopFileList() {
    // Emptied here because a virtual call made from the base destructor would no longer reach the
    // destroyItem below.
    while (count() > 0) {
        remove();
    }
}

void TopFileList::destroyItem(void* item) {
    delete static_cast<ListItem*>(item);
}

std::unique_ptr<ItemList> loadTopFiles(const BbsPaths& paths, const ModuleSettings& settings,
                                       bool* stoppedAtCap) {
    if (stoppedAtCap != nullptr) {
        *stoppedAtCap = false;
    }
    std::unique_ptr<ItemList> list(new (std::nothrow) TopFileList());
    if (!list) {
        return nullptr;
    }
    std::unique_ptr<Stream> index = paths.openSystemFile("TOPFILES.IDX", "rb");
    if (!index) {
        return nullptr;
    }
    TopFileEntry::Record record{};
    while (index->read(record.data(), record.size()) == record.size()) {
        // Tested after a successful read, so a file of exactly 100000 records leaves the flag
        // false; only record 100001 sets it.
        if (list->count() >= kMaxTopFiles) {
            if (stoppedAtCap != nullptr) {
                *stoppedAtCap = true;
            }
            break;
        }
        auto* entry = new (std::nothrow) TopFileEntry(record, settings);
        if (entry == nullptr) {
            break;
        }
        if (!list->add(entry)) {
            // The list did not take the entry, so it is still owned here.
            delete entry;
            break;
        }
    }
    index->close();
    return list;
}

}  // namespace qv
