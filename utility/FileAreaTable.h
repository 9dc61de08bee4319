// FileAreaTable: the host's file index FILESIDX.PB read once, keyed as the
// area lookup compares names, so that each lookup is a single probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/FileServices.h"

namespace qv {

class FileAreaTable {
  public:
    static constexpr std::size_t kRecordSize = 15;
    static constexpr std::size_t kNameSize = 13;

    // Adds the whole records of the bytes in file order; a partial record at
    // the end is passed over.
    void addRecords(const std::uint8_t* bytes, std::size_t size);
    // Reads every record of the stream; false on a read error.
    bool readFrom(Stream& stream);

    // What a search from the start of the index gives: the area of the first
    // record, empty slots passed over, whose name equals name with the
    // letters A-Z compared without regard to case; 0 when there is none (an
    // area of 0 in that first record also gives 0).
    std::uint16_t areaOf(std::string_view name) const;

  private:
    static std::string keyOf(std::string_view name);

    std::unordered_map<std::string, std::uint16_t> areas_;
};

}  // namespace qv
