#include "utility/FileAreaTable.h"

#include <cstring>

#include "utility/ChunkedRead.h"
#include "config/LittleEndian.h"

namespace qv {

namespace {

constexpr std::size_t kReadChunk = FileAreaTable::kRecordSize * 4096;
constexpr std::size_t kMaxKeyChars = 12;

std::uint8_t lowerLetter(std::uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

// A power of two of at least twice count, so that probes stay short.
std::size_t capacityFor(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < 2 * count) {
        capacity *= 2;
    }
    return capacity;
}

}  // namespace

FileAreaTable::FileAreaTable(const std::vector<std::string_view>& wantedNames)
    : slots_(capacityFor(wantedNames.size())), mask_(slots_.size() - 1) {
    for (std::string_view name : wantedNames) {
        const std::optional<Key> key = keyOf(name);
        if (!key) {
            continue;
        }
        Slot& slot = slots_[slotOf(*key)];
        slot.key = *key;
        slot.used = true;
    }
}

std::optional<FileAreaTable::Key> FileAreaTable::keyOf(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (name.size() > kMaxKeyChars) {
        return std::nullopt;
    }
    std::uint8_t bytes[16] = {};
    for (std::size_t i = 0; i < name.size(); ++i) {
        bytes[i] = lowerLetter(static_cast<std::uint8_t>(name[i]));
    }
    Key key;
    std::memcpy(&key.low, bytes, 8);
    std::memcpy(&key.high, bytes + 8, 8);
    return key;
}

// The slot that holds key, or the free slot where it belongs.
std::size_t FileAreaTable::slotOf(const Key& key) const {
    std::uint64_t hash = key.low * 0x9E3779B97F4A7C15ull ^ key.high * 0xC2B2AE3D27D4EB4Full;
    hash ^= hash >> 29;
    std::size_t index = static_cast<std::size_t>(hash) & mask_;
    while (slots_[index].used && !(slots_[index].key == key)) {
        index = (index + 1) & mask_;
    }
    return index;
}

void FileAreaTable::addRecords(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t at = 0; at + kRecordSize <= size; at += kRecordSize) {
        const std::uint8_t* record = bytes + at;
        if (record[0] == 0) {
            continue;
        }
        const std::optional<Key> key =
            keyOf(std::string_view(reinterpret_cast<const char*>(record), kNameSize));
        if (!key) {
            continue;
        }
        Slot& slot = slots_[slotOf(*key)];
        // The first record of a name decides, whatever its area.
        if (slot.used && !slot.found) {
            slot.area = readU16(record + kNameSize);
            slot.found = true;
        }
    }
}

bool FileAreaTable::readFrom(Stream& stream) {
    return readInChunks(stream, kReadChunk, [this](const std::uint8_t* bytes, std::size_t size) {
        addRecords(bytes, size);
    });
}

std::uint16_t FileAreaTable::areaOf(std::string_view name) const {
    const std::optional<Key> key = keyOf(name);
    if (!key) {
        return 0;
    }
    const Slot& slot = slots_[slotOf(*key)];
    return slot.used && slot.found ? slot.area : 0;
}

}  // namespace qv
