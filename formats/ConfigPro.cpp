/*
 * Reads and writes NUL-ended text inside one fixed block, checking both directions against the
 * block's end.
 */
#include "formats/ConfigPro.h"

#include <algorithm>

namespace qv {

std::string ConfigBlock::field(std::size_t offset) const {
    if (offset >= kSize) {
        return std::string();
    }
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, bytes.end(), std::uint8_t{0});
    return std::string(begin, end);
}

void ConfigBlock::setField(std::size_t offset, std::string_view value, std::size_t maxChars) {
    if (offset >= kSize) {
        return;
    }
    // The terminator must fit in the block as well.
    const std::size_t room = std::min(maxChars, kSize - offset - 1);
    const std::size_t length = std::min(room, value.size());
    std::copy_n(value.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    // At offset 1287 room is at most 712, so the NUL lands on byte 1999, the last one, at the
    // latest. Bytes behind it keep their old content.
    bytes[offset + length] = 0;
}

}  // namespace qv
