/*
 * Hands out directory entries gathered beforehand, one per call in their stored order, each
 * converted to the interface's form only when it is asked for.
 */
#include "localfiles/LocalDirectorySearch.h"

#include "dos/DosAttributes.h"

namespace qv {

DirEntry toDirEntry(const DosDirEntry& found) {
    DirEntry entry;
    entry.name = found.name;
    entry.attributes = found.attributes;
    entry.dosTime = found.dosTime;
    entry.dosDate = found.dosDate;
    entry.size = found.size;
    return entry;
}

LocalDirectorySearch::LocalDirectorySearch(std::vector<DosDirEntry> entries)
    : entries_(std::move(entries)) {}

bool LocalDirectorySearch::next(DirEntry& entry) {
    // At the end entry keeps its old contents, and further calls return false again.
    if (nextIndex_ >= entries_.size()) {
        return false;
    }
    entry = toDirEntry(entries_[nextIndex_++]);
    return true;
}

}  // namespace qv
