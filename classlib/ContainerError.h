// Result codes kept in the error field of the containers.
#pragma once

#include <cstdint>

namespace qv {

// What the last insertion into an ItemList or an ItemStack left behind.
namespace containerError {
constexpr std::uint16_t kNone = 0;         // the insertion succeeded
constexpr std::uint16_t kOutOfMemory = 8;  // no node could be allocated
}  // namespace containerError

}  // namespace qv
