/*
 * Folds the parameters of one SGR sequence, left to right, into a PC text attribute byte. Each
 * parameter works on the result of the one before, so order matters: 0;31 ends with the mapped
 * red, 31;0 with the normal attribute.
 */
#include "console/GraphicRendition.h"
#include "base/TextAttribute.h"

#include <array>

namespace qv {

namespace {

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan, white)
// to PC colour numbers.
constexpr const std::array<std::uint8_t, 8>& kColourMap = attribute::kSwapRedAndBlue;

using attribute::kBackground;
using attribute::kBlink;
using attribute::kBright;
using attribute::kForeground;

// The colour is not masked, so it must already fit the foreground bits; the bits outside them are
// kept.
std::uint8_t withForeground(std::uint8_t attribute, int colour) {
    return static_cast<std::uint8_t>((attribute & ~kForeground) | colour);
}

std::uint8_t withBackground(std::uint8_t attribute, int colour) {
    return static_cast<std::uint8_t>((attribute & ~kBackground) | colour << 4);
}

std::uint8_t applyOne(std::uint8_t attribute, int parameter) {
    // Both colours are taken out before anything changes, so that 7 can swap them: foreground 7 on
    // background 1 becomes 1 on 7.
    const int foreground = attribute & kForeground;
    const int background = (attribute & kBackground) >> 4;
    switch (parameter) {
        case 0:
            return attribute::kNormal;
        case 1:
            return attribute | kBright;
        case 2:
            return attribute & ~kBright;
        case 4:
            return withForeground(attribute, 1);  // underline shows as blue
        case 5:
            return attribute | kBlink;
        case 7:
            return withBackground(withForeground(attribute, background), foreground);
        case 8:
            // The text takes the background's colour number, while the background stays as it is.
            return withForeground(attribute, background);
        default:
            break;
    }
    if (parameter >= 30 && parameter <= 37) {
        // The range check keeps the index within 0 to 7: 31 picks entry 1, ANSI red.
        return withForeground(attribute, kColourMap[static_cast<std::size_t>(parameter - 30)]);
    }
    if (parameter >= 40 && parameter <= 47) {
        return withBackground(attribute, kColourMap[static_cast<std::size_t>(parameter - 40)]);
    }
    return attribute;
}

}  // namespace

std::uint8_t applyGraphicRendition(std::uint8_t attribute, const SequenceParameters& parameters) {
    // A sequence without parameters acts as a single 0 and resets the attribute.
    if (parameters.count == 0) {
        return applyOne(attribute, 0);
    }
    for (int i = 0; i < parameters.count; ++i) {
        attribute = applyOne(attribute, parameters[i]);
    }
    return attribute;
}

}  // namespace qv
