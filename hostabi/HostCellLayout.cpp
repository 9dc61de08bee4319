/*
 * Packs and unpacks the two blocks at fixed offsets, so neither depends on compiler padding or on
 * the alignment of a field.
 */
#include "hostabi/HostCellLayout.h"

#include <algorithm>
#include <cstring>

#include "formats/LittleEndian.h"

namespace qv::cells {

void write(std::uint8_t* cells, const void* userRecord, std::uint16_t node,
           const char* systemDirectory) {
    std::memset(cells, 0, kSize);
    // The address itself is copied, not the record behind it; both the record and the directory
    // text must outlive the use of the cells.
    std::memcpy(cells + kUserRecord, &userRecord, sizeof userRecord);
    writeU16(cells + kNodeNumber, node);
    const void* directory = systemDirectory;
    std::memcpy(cells + kSystemDirectory, &directory, sizeof directory);
}

const void* pointerAt(const std::uint8_t* cells, std::size_t offset) {
    const void* pointer = nullptr;
    std::memcpy(&pointer, cells + offset, sizeof pointer);
    return pointer;
}

std::uint16_t nodeOf(const std::uint8_t* cells) {
    return readU16(cells + kNodeNumber);
}

}  // namespace qv::cells

namespace qv::user {

Record encode(std::uint8_t protocolKey, std::string_view language, std::uint32_t terminalFlags) {
    Record record{};
    record[kProtocolKey] = protocolKey;
    // At most 56 characters are copied into the 57-byte field, so byte 607 stays 0 as the
    // terminator and the flags at 608 are untouched.
    const std::size_t length = std::min(language.size(), kLanguageSize - 1);
    std::memcpy(record.data() + kLanguage, language.data(), length);
    writeU32(record.data() + kTerminalFlags, terminalFlags);
    return record;
}

std::uint8_t protocolKeyOf(const std::uint8_t* record) {
    return record[kProtocolKey];
}

std::string languageOf(const std::uint8_t* record) {
    std::string name;
    // The size is tested first, so an unterminated name does not run into the flags.
    for (std::size_t i = 0; i < kLanguageSize && record[kLanguage + i] != 0; ++i) {
        name += static_cast<char>(record[kLanguage + i]);
    }
    return name;
}

std::uint32_t terminalFlagsOf(const std::uint8_t* record) {
    return readU32(record + kTerminalFlags);
}

}  // namespace qv::user
