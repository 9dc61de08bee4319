// The DOS directory search (find first / find next) on the Linux file system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One entry that the search found.
struct DosDirEntry {
    std::string name;  // as spelled on disk
    std::uint8_t attributes = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t size = 0;  // 0xFFFFFFFF for a file of 4 GB or more
};

// true when an entry with these attributes is selected by the mask, as DOS
// selects them: entries that are neither hidden, system nor directories
// always; hidden, system and directory entries only when the mask holds
// each of those bits that they carry. A mask of only the volume bit selects
// volume labels, of which there are none here.
bool dosMaskSelects(std::uint8_t mask, std::uint8_t attributes);

// Every entry that the DOS pattern matches (the directory part resolved as a
// DOS path, the last component matched with DOS wildcards) and the mask
// selects, "." and ".." included for directories, sorted by name. A last
// component without wildcards that exists as spelled gives that entry
// alone, and the directory is not listed. Empty when the directory cannot be
// found or read, or nothing matches.
std::vector<DosDirEntry> findDosEntries(std::string_view pattern, std::uint8_t mask);

}  // namespace qv
