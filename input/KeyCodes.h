// Key codes: an ordinary key is its character code (1 to 255); an extended
// key is its PC scan code times 256.
#pragma once

#include <cstdint>

#include "base/ControlBytes.h"

namespace qv {
namespace key {
constexpr std::uint16_t kHome = 0x4700;
constexpr std::uint16_t kUp = 0x4800;
constexpr std::uint16_t kPgUp = 0x4900;
constexpr std::uint16_t kLeft = 0x4B00;
constexpr std::uint16_t kRight = 0x4D00;
constexpr std::uint16_t kEnd = 0x4F00;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kPgDn = 0x5100;
constexpr std::uint16_t kIns = 0x5200;
constexpr std::uint16_t kDel = 0x5300;

// An ordinary key's code is its character.
constexpr std::uint16_t kEnter = control::kCarriageReturn;
constexpr std::uint16_t kEsc = control::kEscape;
constexpr std::uint16_t kSpace = 32;
}  // namespace key
}  // namespace qv
