// The DOS file attribute bits, as the directory search reports and takes
// them and as the files' attributes are read and set.
#pragma once

#include <cstdint>

namespace qv {

namespace dosattr {
constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kHidden = 0x02;
constexpr std::uint8_t kSystem = 0x04;
constexpr std::uint8_t kVolume = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kArchive = 0x20;
}  // namespace dosattr

}  // namespace qv
