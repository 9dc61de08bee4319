// FileAreaTable: the areas of the files that the top-files list names, filled
// by one pass over the host's file index FILESIDX.PB. A record of the index
// first meets a small bit table of the wanted names' first bytes, a few
// operations on its raw bytes; only the few that pass it are keyed as the
// area lookup compares names and probed in a table of the list's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/FilesIndex.h"
#include "host/FileServices.h"

namespace qv {

class FileAreaTable {
  public:
    static constexpr std::size_t kRecordSize = filesidx::kRecordSize;
    static constexpr std::size_t kNameSize = filesidx::kNameSize;
    // Meets count records of block with a filter of a given size and writes
    // the offsets in block of those that pass to passed; returns how many.
    using FilterPass = std::size_t (*)(const std::uint8_t* block, std::size_t count,
                                       const std::uint64_t* filter, std::uint64_t prefixMask,
                                       std::uint32_t* passed);

    // A table that keeps the areas of the names given.
    explicit FileAreaTable(const std::vector<std::string_view>& wantedNames);
    // The same for the names in count name fields of kNameSize bytes, as
    // the file index holds them (up to 12 characters and a NUL, or 13 and no
    // NUL: no name), stride bytes apart.
    FileAreaTable(const std::uint8_t* fields, std::size_t stride, std::size_t count);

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
    // What areaOf gives for the index-th of the names that the table was
    // made with, without keying the name again.
    std::uint16_t areaOfWanted(std::size_t index) const;

  private:
    // A name of up to 12 characters, letters lowered, in 12 zero-padded bytes.
    struct Key {
        std::uint64_t low = 0;
        std::uint32_t high = 0;
    };
    // The key's fields laid out flat, so that a slot takes 16 bytes: each
    // page of the table is a fault when first touched.
    struct Slot {
        std::uint64_t low = 0;
        std::uint32_t high = 0;
        std::uint16_t area = 0;
        bool found = false;

        bool holds(const Key& key) const { return low == key.low && high == key.high; }
    };

    // The key of the name in a 13-byte name field (NUL-terminated unless it
    // fills the field); none for 13 characters: no wanted name is as long.
    static std::optional<Key> keyOfField(const std::uint8_t* field);
    // None for a name longer than 12 characters.
    static std::optional<Key> keyOf(std::string_view name);
    // Every byte of the key reaches its top bits.
    static std::uint64_t hashOf(const Key& key);
    std::size_t homeOf(std::uint64_t hash) const { return std::size_t(hash >> slotShift_); }
    // The eight bits of the hash below those of the slot, never 0.
    std::uint8_t tagOf(std::uint64_t hash) const;
    std::size_t slotOf(const Key& key) const;

    // Where the filter keeps the name field: one bit, which names equal as
    // the lookup compares them share, and so do a few others.
    static std::size_t filterBitOf(const std::uint8_t* field, std::uint64_t prefixMask,
                                   unsigned filterShift);
    // The bytes of a name field that the filter takes: the first eight, or
    // as many as the shortest wanted name has, with bit 5 of each cleared.
    static std::uint64_t prefixMaskFor(const std::uint8_t* fields, std::size_t stride,
                                       std::size_t count);
    // A record that passed the filter, waiting for its lookup.
    struct Candidate {
        Key key;
        std::uint16_t area;
    };
    static constexpr std::size_t kBatchSize = 16;
    // Records that meet the filter before the ones that passed are looked up.
    static constexpr std::size_t kScanBlock = 2048;
    // Looks up the records at offsets in block that passed the filter.
    void lookUpPassed(const std::uint8_t* block, const std::uint32_t* offsets, std::size_t count);
    // Looks the candidates up in turn; the first record of a wanted name
    // gives it its area.
    void take(const Candidate* candidates, std::size_t count);

    std::vector<Slot> slots_;
    // Beside each slot a byte of its key's hash, 0 while the slot is free: a
    // record that passed the filter but is no wanted name is told so by
    // these bytes, which stay in the cache, without a look at the slots.
    std::vector<std::uint8_t> tags_;
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;  // a name that cannot be wanted
    std::vector<std::uint32_t> wantedSlots_;              // the slot of each wanted name, in order
    std::size_t mask_ = 0;
    unsigned slotShift_ = 0;  // 64 minus the number of bits of a slot's index
    std::vector<std::uint64_t> filter_;
    unsigned filterShift_ = 0;  // 64 minus the number of bits of a filter bit's index
    FilterPass filterPass_ = nullptr;
    std::uint64_t prefixMask_ = 0;
};

}  // namespace qv
