// USERSIDX.BBS, the host's user index, in the user-base directory of
// CONFIG.PRO: 8-byte records, the bitwise complement of the user's key (u32,
// little-endian) at 0 and the host's record number at 4, which the system
// does not read. Written by the host (here by the sample board), read by
// qelutil SM -P.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/LittleEndian.h"

namespace qv::usersidx {

constexpr std::size_t kRecordSize = 8;
constexpr std::size_t kKeyComplement = 0;
constexpr std::size_t kRecordNumber = 4;

// The complement of the user key that the record at record holds.
inline std::uint32_t keyComplementOf(const std::uint8_t* record) {
    return readU32(record + kKeyComplement);
}

// Appends the record of the user with userKey.
inline void appendRecord(std::vector<std::uint8_t>& bytes, std::uint32_t userKey,
                         std::uint32_t recordNumber) {
    appendU32(bytes, ~userKey);
    appendU32(bytes, recordNumber);
}

}  // namespace qv::usersidx
