// TOPFILES.IDX, the module's list of the board's most downloaded files: a
// run of 67-byte records, most downloaded first, written by qelutil TF and
// read by the module. A record, little-endian: downloads u16 at 0, area at 2
// (signed to the module), the name in 13 bytes at 4 (up to 12 characters
// and a NUL), the description in 50 bytes at 17 (up to 49 characters and a
// NUL).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv::topfiles {

constexpr std::size_t kRecordSize = 67;
constexpr std::size_t kDownloads = 0;
constexpr std::size_t kArea = 2;
constexpr std::size_t kName = 4;
constexpr std::size_t kNameSize = 13;
constexpr std::size_t kDescription = 17;
constexpr std::size_t kDescriptionSize = 50;
// The characters a field holds before its NUL.
constexpr std::size_t kNameChars = kNameSize - 1;
constexpr std::size_t kDescriptionChars = kDescriptionSize - 1;

using Record = std::array<std::uint8_t, kRecordSize>;

// What a reader takes from a record. A text field runs to its NUL; one
// without a NUL is cut to one byte less than its width, so that no text is
// ever read past its field. The views point into the record.
struct Fields {
    std::uint16_t downloads = 0;
    std::int16_t area = 0;
    std::string_view name;
    std::string_view description;
};

// The fields of the kRecordSize bytes at record.
Fields decode(const std::uint8_t* record);

// downloads, area, and each text cut to its characters and ended by a NUL;
// the bytes behind a NUL are 0.
Record encode(std::uint16_t downloads, std::uint16_t area, std::string_view name,
              std::string_view description);

// The same, written into the kRecordSize bytes at record.
void encodeInto(std::uint8_t* record, std::uint16_t downloads, std::uint16_t area,
                std::string_view name, std::string_view description);

// The name of the record at record, as decode gives it.
std::string_view nameOf(const std::uint8_t* record);

// Puts area into the record at record.
void setArea(std::uint8_t* record, std::uint16_t area);

}  // namespace qv::topfiles
