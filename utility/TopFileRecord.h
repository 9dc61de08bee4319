// The 67-byte record of TOPFILES.IDX, as the module's index reader takes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv {

constexpr std::size_t kTopFileRecordSize = 67;
constexpr std::size_t kTopFileNameChars = 12;
constexpr std::size_t kTopFileDescriptionChars = 49;
constexpr std::size_t kTopFileNameOffset = 4;

// downloads at 0 and area at 2 (little-endian), the name at 4 (13 bytes) and
// the description at 17 (50 bytes), each text cut to its width and ended by
// a NUL; the bytes behind a NUL are 0.
std::array<std::uint8_t, kTopFileRecordSize> encodeTopFileRecord(std::uint16_t downloads,
                                                                 std::uint16_t area,
                                                                 std::string_view name,
                                                                 std::string_view description);

// The same, written into the kTopFileRecordSize bytes at record.
void encodeTopFileRecordInto(std::uint8_t* record, std::uint16_t downloads, std::uint16_t area,
                             std::string_view name, std::string_view description);

// The name that a record made by encodeTopFileRecord holds, in place; record
// points to its kTopFileRecordSize bytes.
std::string_view topFileRecordName(const std::uint8_t* record);

// Puts area into a record that encodeTopFileRecord made.
void setTopFileRecordArea(std::uint8_t* record, std::uint16_t area);

}  // namespace qv
