/*
 * Maps control characters to cursor key codes by a table search.
 */
#include "input/ControlKeys.h"

#include "input/KeyCodes.h"

namespace qv {

namespace {

struct ControlKey {
    std::uint8_t character;
    std::uint16_t result;
};

constexpr ControlKey kControlKeys[] = {
    {19, key::kLeft}, {4, key::kRight}, {5, key::kUp},  {24, key::kDown},
    {1, key::kHome},  {6, key::kEnd},   {7, key::kDel}, {22, key::kIns},
    {18, key::kPgUp}, {3, key::kPgDn},  {8, 8},
};

}  // namespace

std::uint16_t translateControlKey(std::uint16_t code) {
    // Code 1F13h has low byte 19 and gives kLeft; an extended key has low byte 0, which no entry
    // matches, so it passes through.
    const std::uint8_t low = code & 0xFF;
    for (const ControlKey& control : kControlKeys) {
        if (control.character == low) {
            return control.result;
        }
    }
    return code;
}

}  // namespace qv
