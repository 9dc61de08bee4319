// FileAreaTable: the areas of the files that the top-files list names, filled
// by one pass over the host's file index FILESIDX.PB. Names are keyed as the
// area lookup compares them, so each record of the index and each line of the
// list costs a single probe into a table of the list's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/FileServices.h"

namespace qv {

class FileAreaTable {
  public:
    static constexpr std::size_t kRecordSize = 15;
    static constexpr std::size_t kNameSize = 13;

    // A table that keeps the areas of the names given.
    explicit FileAreaTable(const std::vector<std::string_view>& wantedNames);

    // Takes the whole records of the bytes, in file order; a partial record
    // at the end is passed over.
    void addRecords(const std::uint8_t* bytes, std::size_t size);
    // Takes every record of the stream; false on a read error.
    bool readFrom(Stream& stream);

    // For a wanted name, what a search of the records taken from their start
    // gives: the area of the first record, empty slots passed over, whose
    // name equals name with the letters A-Z compared without regard to case;
    // 0 when there is none (an area of 0 in that first record also gives 0).
    // 0 for a name that was not wanted.
    std::uint16_t areaOf(std::string_view name) const;

  private:
    // A name of up to 12 characters, letters lowered, in 16 zero-padded bytes.
    struct Key {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool operator==(const Key& other) const { return low == other.low && high == other.high; }
    };
    struct Slot {
        Key key;
        std::uint16_t area = 0;
        bool used = false;
        bool found = false;
    };

    // None for a name longer than 12 characters: no wanted name is.
    static std::optional<Key> keyOf(std::string_view name);
    std::size_t slotOf(const Key& key) const;

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

}  // namespace qv
