// VELLUMAR.SDB, the signature base, in the signature directory of
// CONFIG.PRO: records one behind the other, each a 6-byte header (the
// user's key u32 at 0, the text length u16 at 4, little-endian) and the
// text. A key of 0 holds no user. Written by the signature editor (here by
// the sample board), read and packed by qelutil SM -P, which takes a text
// longer than 600 bytes for a corrupted base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/LittleEndian.h"

namespace qv::sigbase {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kUserKey = 0;
constexpr std::size_t kTextLength = 4;
constexpr std::uint16_t kMaxTextLength = 600;

inline std::uint32_t userKeyOf(const std::uint8_t* header) {
    return readU32(header + kUserKey);
}

inline std::uint16_t textLengthOf(const std::uint8_t* header) {
    return readU16(header + kTextLength);
}

// Appends the record of userKey with text.
void appendRecord(std::vector<std::uint8_t>& bytes, std::uint32_t userKey, std::string_view text);

}  // namespace qv::sigbase
