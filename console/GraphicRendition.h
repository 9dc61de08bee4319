// Select graphic rendition (the ANSI "m" sequence) on a PC text attribute:
// bits 0-2 foreground, 3 bright, 4-6 background, 7 blink.
#pragma once

#include <cstdint>

#include "console/SequenceParameters.h"

namespace qv {

// The attribute after applying each parameter in turn; no parameter acts as
// a single 0. Unknown parameters change nothing.
std::uint8_t applyGraphicRendition(std::uint8_t attribute, const SequenceParameters& parameters);

}  // namespace qv
