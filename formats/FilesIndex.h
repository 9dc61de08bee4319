// FILESIDX.PB, the host's index of every file of every file area: 15-byte
// records, the name in 13 bytes at 0 (up to 12 characters and a NUL; 13
// characters and no NUL hold no name) and the area, a little-endian u16, at
// 13. Written by the host (here by the sample board), read by qelutil TF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/LittleEndian.h"

namespace qv::filesidx {

constexpr std::size_t kRecordSize = 15;
constexpr std::size_t kName = 0;
constexpr std::size_t kNameSize = 13;
constexpr std::size_t kArea = 13;

// Appends the record of name (cut to 12 characters, NUL-padded) in area.
void appendRecord(std::vector<std::uint8_t>& bytes, std::string_view name, std::uint16_t area);

// The area of the record at record.
inline std::uint16_t areaOf(const std::uint8_t* record) {
    return readU16(record + kArea);
}

}  // namespace qv::filesidx
