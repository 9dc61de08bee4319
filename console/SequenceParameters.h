// The numeric parameters of an ANSI control sequence (ECMA-48 CSI), read
// from the characters collected between "ESC [" and the final byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

struct SequenceParameters {
    static constexpr int kMaxFields = 32;

    std::array<std::int16_t, kMaxFields> values{};
    int count = 0;

    // The index-th value (from 0), or 0 when fewer were given.
    std::int16_t operator[](int index) const {
        return index >= 0 && index < count ? values[static_cast<std::size_t>(index)] : 0;
    }
};

// Splits text (digits and ';' only) at ';' into at most 32 fields, skipping
// empty ones, and reads each as a decimal number kept modulo 65536 as a
// signed 16-bit value, as the 16-bit original does; any number of digits is
// safe.
SequenceParameters parseSequenceParameters(const std::uint8_t* text, std::size_t length);

}  // namespace qv
