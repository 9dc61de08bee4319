#include "utility/UserKeySet.h"

#include "utility/ChunkedRead.h"
#include "config/LittleEndian.h"

namespace qv {

namespace {

constexpr std::size_t kReadChunk = UserKeySet::kRecordSize * 8192;
constexpr std::size_t kInitialSlots = 1024;

}  // namespace

UserKeySet::UserKeySet() : slots_(kInitialSlots, 0), mask_(kInitialSlots - 1) {}

// The slot that holds number, or the free slot where it belongs.
std::size_t UserKeySet::slotOf(std::uint32_t number) const {
    std::size_t index = homeOf(number);
    while (slots_[index] != 0 && slots_[index] != number) {
        index = (index + 1) & mask_;
    }
    return index;
}

bool UserKeySet::contains(std::uint32_t number) const {
    return number == 0 ? holdsZero_ : slots_[slotOf(number)] == number;
}

void UserKeySet::insert(std::uint32_t number) {
    if (number == 0) {
        holdsZero_ = true;
        return;
    }
    std::uint32_t& slot = slots_[slotOf(number)];
    if (slot == 0) {
        slot = number;
        if (++count_ * 2 > slots_.size()) {
            grow();
        }
    }
}

void UserKeySet::grow() {
    std::vector<std::uint32_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (std::uint32_t number : old) {
        if (number != 0) {
            slots_[slotOf(number)] = number;
        }
    }
}

void UserKeySet::addRecords(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t at = 0; at + kRecordSize <= size; at += kRecordSize) {
        insert(readU32(bytes + at));
    }
}

bool UserKeySet::readFrom(Stream& stream) {
    return readInChunks(stream, kReadChunk, [this](const std::uint8_t* bytes, std::size_t size) {
        addRecords(bytes, size);
    });
}

}  // namespace qv
