/*
 * Appends a record to the base: key, text length, then the text without a NUL.
 */
#include "formats/SignatureBase.h"

namespace qv::sigbase {

void appendRecord(std::vector<std::uint8_t>& bytes, std::uint32_t userKey, std::string_view text) {
    appendU32(bytes, userKey);
    appendU16(bytes, static_cast<std::uint16_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace qv::sigbase
