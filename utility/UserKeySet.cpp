#include "utility/UserKeySet.h"

#include <vector>

#include "utility/LittleEndian.h"

namespace qv {

namespace {

constexpr std::size_t kReadChunk = UserKeySet::kRecordSize * 8192;

}  // namespace

void UserKeySet::addRecords(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t at = 0; at + kRecordSize <= size; at += kRecordSize) {
        numbers_.insert(readU32(bytes + at));
    }
}

bool UserKeySet::readFrom(Stream& stream) {
    std::vector<std::uint8_t> chunk(kReadChunk);
    for (;;) {
        const std::size_t got = stream.read(chunk.data(), chunk.size());
        addRecords(chunk.data(), got - got % kRecordSize);
        if (got < chunk.size()) {
            return !stream.error();
        }
    }
}

}  // namespace qv
