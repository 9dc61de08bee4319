#include "utility/FileAreaTable.h"

#include <cstring>
#include <vector>

#include "utility/LittleEndian.h"

namespace qv {

namespace {

constexpr std::size_t kReadChunk = FileAreaTable::kRecordSize * 4096;

char lowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string FileAreaTable::keyOf(std::string_view name) {
    std::string key(name.substr(0, name.find('\0')));
    for (char& c : key) {
        c = lowerLetter(c);
    }
    return key;
}

void FileAreaTable::addRecords(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t at = 0; at + kRecordSize <= size; at += kRecordSize) {
        const std::uint8_t* record = bytes + at;
        if (record[0] == 0) {
            continue;
        }
        const std::string_view name(reinterpret_cast<const char*>(record), kNameSize);
        // emplace keeps an existing key: the first record of a name decides.
        areas_.emplace(keyOf(name), readU16(record + kNameSize));
    }
}

bool FileAreaTable::readFrom(Stream& stream) {
    std::vector<std::uint8_t> chunk(kReadChunk);
    for (;;) {
        const std::size_t got = stream.read(chunk.data(), chunk.size());
        addRecords(chunk.data(), got - got % kRecordSize);
        if (got < chunk.size()) {
            return !stream.error();
        }
    }
}

std::uint16_t FileAreaTable::areaOf(std::string_view name) const {
    const auto found = areas_.find(keyOf(name));
    return found == areas_.end() ? 0 : found->second;
}

}  // namespace qv
