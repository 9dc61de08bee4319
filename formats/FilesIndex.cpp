/*
 * Builds a fixed-size index record at the end of a byte vector, growing it with zeros first so
 * that the name's NUL and padding are already there.
 */
#include "formats/FilesIndex.h"

#include <algorithm>

#include "formats/LittleEndian.h"

namespace qv::filesidx {

void appendRecord(std::vector<std::uint8_t>& bytes, std::string_view name, std::uint16_t area) {
    const std::size_t start = bytes.size();
    bytes.resize(start + kRecordSize, 0);
    const std::string_view kept = name.substr(0, kNameSize - 1);
    std::copy(kept.begin(), kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start + kName));
    writeU16(bytes.data() + start + kArea, area);
}

}  // namespace qv::filesidx
