// The control bytes that the interpreter acts on.
#pragma once

#include <cstdint>

namespace qv::control {

constexpr std::uint8_t kFormFeed = 0x0C;      // ^L: AVATAR clear screen
constexpr std::uint8_t kAvatarLead = 0x16;    // ^V: an AVATAR command follows
constexpr std::uint8_t kRepeat = 0x19;        // ^Y: AVATAR repeat character
constexpr std::uint8_t kEscape = 0x1B;        // ESC: an ANSI sequence follows
constexpr std::uint8_t kSequenceIntro = '[';  // ESC [ : control sequence introducer

// pendingCommand values beyond the ^V command bytes.
constexpr std::int16_t kPendingRepeat = 25;   // after ^Y
constexpr std::int16_t kPendingPattern = 32;  // after ^V^Y

// The attribute that ^L leaves: cyan on black.
constexpr std::uint8_t kClearAttribute = 0x03;

}  // namespace qv::control
