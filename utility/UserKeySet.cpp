#include "utility/UserKeySet.h"

#include "formats/UserIndex.h"
#include "utility/ChunkedRead.h"

namespace qv {

namespace {

constexpr std::size_t kReadChunk = UserKeySet::kRecordSize * 8192;
constexpr std::size_t kInitialSlots = 1024;
// How many records ahead of the one being added its slot is fetched.
constexpr std::size_t kPrefetchRecords = 16;

// The number of records from the stream's position to its end; 0 when the
// stream cannot tell. The position is kept.
std::size_t recordsLeftIn(Stream& stream) {
    const std::int64_t start = stream.tell();
    if (start < 0 || stream.seek(0, SeekFrom::kEnd) != 0) {
        return 0;
    }
    const std::int64_t end = stream.tell();
    if (stream.seek(start, SeekFrom::kStart) != 0 || end < start) {
        return 0;
    }
    return static_cast<std::size_t>(end - start) / UserKeySet::kRecordSize;
}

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
            rehash(slots_.size() * 2);
        }
    }
}

void UserKeySet::reserve(std::size_t count) {
    std::size_t slots = slots_.size();
    while (slots < 2 * count) {
        slots *= 2;
    }
    if (slots != slots_.size()) {
        rehash(slots);
    }
}

void UserKeySet::rehash(std::size_t slots) {
    std::vector<std::uint32_t> old(slots, 0);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (std::uint32_t number : old) {
        if (number != 0) {
            slots_[slotOf(number)] = number;
        }
    }
}

// Each slot is fetched some records ahead, so that the misses of a run of
// insertions overlap instead of coming one at a time.
void UserKeySet::addRecords(const std::uint8_t* bytes, std::size_t size) {
    constexpr std::size_t kAhead = kPrefetchRecords * kRecordSize;
    for (std::size_t at = 0; at + kRecordSize <= size; at += kRecordSize) {
        if (at + kAhead + kRecordSize <= size) {
            __builtin_prefetch(&slots_[homeOf(usersidx::keyComplementOf(bytes + at + kAhead))], 1);
        }
        insert(usersidx::keyComplementOf(bytes + at));
    }
}

bool UserKeySet::readFrom(Stream& stream) {
    reserve(recordsLeftIn(stream));
    return readInChunks(stream, kReadChunk, [this](const std::uint8_t* bytes, std::size_t size) {
        addRecords(bytes, size);
    });
}

}  // namespace qv
