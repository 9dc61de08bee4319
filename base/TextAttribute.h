// The PC's text attribute: the foreground colour in bits 0 to 2, bright in
// bit 3, the background colour in bits 4 to 6, blink in bit 7. Colour
// numbers have blue in bit 0 and red in bit 2; ECMA-48's (SGR 30-37,
// 40-47) have red in bit 0, so one table turns either into the other.
#pragma once

#include <array>
#include <cstdint>

namespace qv::attribute {

constexpr std::uint8_t kForeground = 0x07;
constexpr std::uint8_t kBright = 0x08;
constexpr std::uint8_t kBackground = 0x70;
constexpr std::uint8_t kBlink = 0x80;
// Light grey on black: what SGR 0 leaves, and the blank of a cleared PC
// screen.
constexpr std::uint8_t kNormal = 0x07;

// A PC colour number to ECMA-48's, and back.
constexpr std::array<std::uint8_t, 8> kSwapRedAndBlue = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace qv::attribute
