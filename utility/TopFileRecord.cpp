#include "utility/TopFileRecord.h"

#include <algorithm>
#include <cstring>

#include "config/LittleEndian.h"

namespace qv {

namespace {

constexpr std::size_t kAreaOffset = 2;
constexpr std::size_t kDescriptionOffset = 17;

void putText(std::uint8_t* field, std::string_view text, std::size_t maxChars) {
    const std::size_t length = std::min(text.size(), maxChars);
    if (length > 0) {
        std::memcpy(field, text.data(), length);
    }
}

}  // namespace

std::array<std::uint8_t, kTopFileRecordSize> encodeTopFileRecord(std::uint16_t downloads,
                                                                 std::uint16_t area,
                                                                 std::string_view name,
                                                                 std::string_view description) {
    std::array<std::uint8_t, kTopFileRecordSize> record{};
    encodeTopFileRecordInto(record.data(), downloads, area, name, description);
    return record;
}

void encodeTopFileRecordInto(std::uint8_t* record, std::uint16_t downloads, std::uint16_t area,
                             std::string_view name, std::string_view description) {
    std::memset(record, 0, kTopFileRecordSize);
    writeU16(record, downloads);
    setTopFileRecordArea(record, area);
    putText(record + kTopFileNameOffset, name, kTopFileNameChars);
    putText(record + kDescriptionOffset, description, kTopFileDescriptionChars);
}

std::string_view topFileRecordName(const std::uint8_t* record) {
    const char* name = reinterpret_cast<const char*>(record + kTopFileNameOffset);
    return std::string_view(name, std::find(name, name + kTopFileNameChars, '\0') - name);
}

void setTopFileRecordArea(std::uint8_t* record, std::uint16_t area) {
    writeU16(record + kAreaOffset, area);
}

}  // namespace qv
