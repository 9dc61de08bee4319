#include "bbshost/HostData.h"

#include <cstring>

#include "config/LittleEndian.h"
#include "host/HostServices.h"

namespace qv {

UserRecordBlock makeUserRecord(const HostOptions& options) {
    UserRecordBlock record{};
    record[user::kProtocolKey] = options.protocol;
    const std::size_t length = std::min(options.language.size(), user::kLanguageSize - 1);
    std::memcpy(record.data() + user::kLanguage, options.language.data(), length);
    writeU32(record.data() + user::kTerminalFlags,
             options.terminal != TerminalKind::kTty ? kTerminalAnsiOrAvatar : 0);
    return record;
}

void fillHostCells(std::uint8_t* cells, const UserRecordBlock& record, const std::string& directory,
                   std::uint16_t node) {
    std::memset(cells, 0, cells::kSize);
    const void* recordAddress = record.data();
    std::memcpy(cells + cells::kUserRecord, &recordAddress, sizeof recordAddress);
    writeU16(cells + cells::kNodeNumber, node);
    const void* directoryAddress = directory.c_str();
    std::memcpy(cells + cells::kSystemDirectory, &directoryAddress, sizeof directoryAddress);
}

}  // namespace qv
