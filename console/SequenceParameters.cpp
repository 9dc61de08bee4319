/*
 * Turns the parameter characters of a control sequence into signed numbers in one pass, closing a
 * field at each ';' and at the end of the text.
 */
#include "console/SequenceParameters.h"

namespace qv {

namespace {

// Two's complement reading of a 16-bit pattern, without relying on the
// implementation's conversion of out-of-range values.
std::int16_t toSigned16(std::uint16_t bits) {
    return bits < 0x8000 ? static_cast<std::int16_t>(bits)
                         : static_cast<std::int16_t>(static_cast<int>(bits) - 0x10000);
}

}  // namespace

SequenceParameters parseSequenceParameters(const std::uint8_t* text, std::size_t length) {
    SequenceParameters parameters;
    std::uint16_t value = 0;
    bool inField = false;
    // The extra step at i == length acts as a last separator, so "5;12" gives 5 and 12;
    // text[length] itself is not read.
    for (std::size_t i = 0; i <= length && parameters.count < SequenceParameters::kMaxFields; ++i) {
        const bool separator = i == length || text[i] == ';';
        if (!separator) {
            // Wraps modulo 65536: 65537 ends as 1, and 65535 is stored as -1.
            value = static_cast<std::uint16_t>(value * 10u + (text[i] - '0'));
            inField = true;
            continue;
        }
        if (inField) {
            parameters.values[static_cast<std::size_t>(parameters.count++)] = toSigned16(value);
        }
        value = 0;
        inField = false;
    }
    return parameters;
}

}  // namespace qv
