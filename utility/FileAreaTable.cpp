#include "utility/FileAreaTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "utility/ChunkedRead.h"

namespace qv {

namespace {

constexpr std::size_t kReadChunk = FileAreaTable::kRecordSize * 8192;
constexpr std::size_t kMaxKeyChars = 12;
// Filter bits per wanted name at the least, one of which it sets: about one
// name field in 32 to 64 that is not wanted passes the filter. One bit a
// name costs fewer operations on every record than two would save on the
// few that pass, and a filter this small stays in the cache: with twice the
// bits the pass over the file index was slower, not faster.
constexpr std::size_t kFilterBitsPerName = 32;
// The sizes of filter that the pass over the records is made for: 512 bytes
// to 8 MB. A longer list gets more records through the filter, no other
// result.
constexpr unsigned kMinFilterBits = 12;
constexpr unsigned kMaxFilterBits = 26;

constexpr std::uint64_t kFilterHash = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Full;

// Eight name bytes as one word, the first in the lowest byte. On a
// little-endian machine that is a plain load, which the compiler does not
// always make of the byte-wise form.
std::uint64_t wordOf(const std::uint8_t* bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
#else
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        word |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return word;
#endif
}

// 80h in each byte of word that is 0, and 0 in every other byte.
std::uint64_t zeroBytesOf(std::uint64_t word) {
    return ~(((word & kLowSeven) + kLowSeven) | word | kLowSeven);
}

// All bits of the bytes below the lowest byte marked in zeroBytes (not 0).
std::uint64_t bytesBelow(std::uint64_t zeroBytes) {
    return ((zeroBytes & (0 - zeroBytes)) - 1) >> 7;
}

// Each byte A-Z of word lowered; every other byte, 80h to FFh included, kept.
std::uint64_t lowerLetters(std::uint64_t word) {
    const std::uint64_t low = word & kLowSeven;
    const std::uint64_t atLeastA = low + (0x80 - 'A') * kEveryByte;
    const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * kEveryByte;
    const std::uint64_t letters = atLeastA & ~pastZ & ~word & kHighBits;
    return word | letters >> 2;
}

// A power of two of at least one and a half times count, so that probes
// stay short and the table small.
unsigned slotBitsFor(std::size_t count) {
    unsigned bits = 4;
    while ((std::size_t{2} << bits) < 3 * count) {
        ++bits;
    }
    return bits;
}

// How many bits index a filter bit: the smallest filter of at least
// kFilterBitsPerName bits a name.
unsigned filterBitsFor(std::size_t count) {
    unsigned bits = kMinFilterBits;
    while (bits < kMaxFilterBits && (std::size_t{1} << bits) < kFilterBitsPerName * count) {
        ++bits;
    }
    return bits;
}

// Meets the records with a filter of 2 to the kBits bits; its size a
// constant, the shifts are immediate.
template <unsigned kBits>
std::size_t passFilter(const std::uint8_t* block, std::size_t count, const std::uint64_t* filter,
                       std::uint64_t prefixMask, std::uint32_t* passed) {
    std::size_t passing = 0;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* record = block + i * FileAreaTable::kRecordSize;
        const std::uint64_t bit = (wordOf(record) & prefixMask) * kFilterHash >> (64 - kBits);
        passed[passing] = static_cast<std::uint32_t>(record - block);
        passing += filter[bit >> 6] >> (bit & 63) & 1;
    }
    return passing;
}

template <unsigned... kOffsets>
constexpr std::array<FileAreaTable::FilterPass, sizeof...(kOffsets)> filterPasses(
    std::integer_sequence<unsigned, kOffsets...>) {
    return {passFilter<kMinFilterBits + kOffsets>...};
}

// The pass for each size of filter, from kMinFilterBits up.
constexpr auto kFilterPasses =
    filterPasses(std::make_integer_sequence<unsigned, kMaxFilterBits - kMinFilterBits + 1>());

// The names as name fields of the file index, one after the other; a name
// longer than a field can hold becomes a field without a NUL, which holds no
// name.
std::vector<std::uint8_t> fieldsOf(const std::vector<std::string_view>& names) {
    std::vector<std::uint8_t> fields(names.size() * FileAreaTable::kNameSize, 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i].substr(0, names[i].find('\0'));
        std::uint8_t* field = fields.data() + i * FileAreaTable::kNameSize;
        if (name.size() < FileAreaTable::kNameSize) {
            std::copy(name.begin(), name.end(), field);
        } else {
            std::fill(field, field + FileAreaTable::kNameSize, 'X');
        }
    }
    return fields;
}

}  // namespace

FileAreaTable::FileAreaTable(const std::vector<std::string_view>& wantedNames)
    : FileAreaTable(fieldsOf(wantedNames).data(), kNameSize, wantedNames.size()) {}

FileAreaTable::FileAreaTable(const std::uint8_t* fields, std::size_t stride, std::size_t count)
    : slots_(std::size_t{1} << slotBitsFor(count)),
      mask_(slots_.size() - 1),
      slotShift_(64 - slotBitsFor(count)) {
    tags_.assign(slots_.size(), 0);
    const unsigned filterBits = filterBitsFor(count);
    filter_.assign(std::size_t{1} << (filterBits - 6), 0);
    filterShift_ = 64 - filterBits;
    filterPass_ = kFilterPasses[filterBits - kMinFilterBits];
    prefixMask_ = prefixMaskFor(fields, stride, count);
    wantedSlots_.reserve(count);
    // The names go in by batches: a batch is keyed first and its slots and
    // filter words fetched, so that their cache misses overlap instead of
    // coming one at a time.
    constexpr std::size_t kWantBatch = 16;
    for (std::size_t first = 0; first < count; first += kWantBatch) {
        const std::size_t batch = std::min(kWantBatch, count - first);
        std::optional<Key> keys[kWantBatch];
        std::size_t bits[kWantBatch];
        for (std::size_t i = 0; i < batch; ++i) {
            const std::uint8_t* field = fields + (first + i) * stride;
            keys[i] = keyOfField(field);
            bits[i] = filterBitOf(field, prefixMask_, filterShift_);
            if (keys[i]) {
                __builtin_prefetch(&slots_[homeOf(hashOf(*keys[i]))]);
                __builtin_prefetch(&filter_[bits[i] >> 6]);
            }
        }
        for (std::size_t i = 0; i < batch; ++i) {
            if (!keys[i]) {
                wantedSlots_.push_back(kNoSlot);
                continue;
            }
            const std::size_t at = slotOf(*keys[i]);
            wantedSlots_.push_back(static_cast<std::uint32_t>(at));
            Slot& slot = slots_[at];
            slot.low = keys[i]->low;
            slot.high = keys[i]->high;
            tags_[at] = tagOf(hashOf(*keys[i]));
            filter_[bits[i] >> 6] |= std::uint64_t{1} << (bits[i] & 63);
        }
    }
}

// Every wanted name of up to 12 characters is at least as long as the
// prefix, so a field that holds one of them holds that many of its
// characters before any NUL: the filter needs no search for the NUL. A
// shorter field, whose prefix takes its NUL and the bytes behind it, holds
// no wanted name, and its pass is only a false one.
std::uint64_t FileAreaTable::prefixMaskFor(const std::uint8_t* fields, std::size_t stride,
                                           std::size_t count) {
    std::size_t shortest = 8;
    for (std::size_t i = 0; i < count && shortest > 0; ++i) {
        const std::uint8_t* field = fields + i * stride;
        if (const void* nul = std::memchr(field, 0, kNameSize)) {
            shortest =
                std::min(shortest, std::size_t(static_cast<const std::uint8_t*>(nul) - field));
        }
    }
    const std::uint64_t prefix =
        shortest == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * shortest)) - 1;
    return prefix & ~(0x20 * kEveryByte);
}

// The first bytes of the field that prefixMask keeps, with bit 5 of each
// byte cleared, which folds a-z onto A-Z (and some other bytes together,
// which only lets a few more fields through). The top bits of its hash pick
// the bit: only the high bits of a product depend on every byte.
inline std::size_t FileAreaTable::filterBitOf(const std::uint8_t* field, std::uint64_t prefixMask,
                                              unsigned filterShift) {
    const std::uint64_t prefix = wordOf(field) & prefixMask;
    return static_cast<std::size_t>((prefix * kFilterHash) >> filterShift);
}

std::optional<FileAreaTable::Key> FileAreaTable::keyOfField(const std::uint8_t* field) {
    const std::uint64_t low = wordOf(field);
    // Bytes 8 to 12 as the low five bytes: eight read at once end with the
    // field, which is faster than five read one by one.
    const std::uint64_t high = wordOf(field + kNameSize - 8) >> (8 * (16 - kNameSize));
    const std::uint64_t lowZeros = zeroBytesOf(low);
    // Only the five bytes of the field count in the high word.
    const std::uint64_t highZeros = zeroBytesOf(high) & 0x8080808080ull;
    Key key;
    if (lowZeros != 0) {
        key.low = low & bytesBelow(lowZeros);
    } else if (highZeros != 0) {
        // The NUL is at byte 12 at the latest: four bytes at most come
        // before it.
        key.low = low;
        key.high = static_cast<std::uint32_t>(lowerLetters(high & bytesBelow(highZeros)));
    } else {
        return std::nullopt;
    }
    key.low = lowerLetters(key.low);
    return key;
}

std::optional<FileAreaTable::Key> FileAreaTable::keyOf(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (name.size() > kMaxKeyChars) {
        return std::nullopt;
    }
    // Zero-padded, the name needs no search for its end: the key is its
    // words with the letters lowered.
    std::uint8_t padded[16] = {};
    if (!name.empty()) {
        std::memcpy(padded, name.data(), name.size());
    }
    Key key;
    key.low = lowerLetters(wordOf(padded));
    key.high = static_cast<std::uint32_t>(lowerLetters(wordOf(padded + 8)));
    return key;
}

std::uint64_t FileAreaTable::hashOf(const Key& key) {
    const std::uint64_t hash = key.low * 0x9E3779B97F4A7C15ull + key.high;
    return (hash ^ hash >> 32) * 0xC2B2AE3D27D4EB4Full;
}

std::uint8_t FileAreaTable::tagOf(std::uint64_t hash) const {
    const auto tag = static_cast<std::uint8_t>(hash >> (slotShift_ - 8));
    return tag == 0 ? 1 : tag;
}

// The slot that holds key, or the free slot where it belongs. The slots
// themselves are looked at only where the tag matches.
std::size_t FileAreaTable::slotOf(const Key& key) const {
    const std::uint64_t hash = hashOf(key);
    const std::uint8_t tag = tagOf(hash);
    std::size_t index = homeOf(hash);
    while (tags_[index] != 0 && (tags_[index] != tag || !slots_[index].holds(key))) {
        index = (index + 1) & mask_;
    }
    return index;
}

void FileAreaTable::take(const Candidate* candidates, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = slotOf(candidates[i].key);
        Slot& slot = slots_[at];
        // The first record of a name decides, whatever its area.
        if (tags_[at] != 0 && !slot.found) {
            slot.area = candidates[i].area;
            slot.found = true;
        }
    }
}

// A block of records meets the filter first, in a loop without branches:
// every record's offset is stored and the count of those that passed moves
// on by one for each that did, so that the processor never waits on the
// filter's word to know where the loop goes. The few that passed are then
// looked up.
void FileAreaTable::addRecords(const std::uint8_t* bytes, std::size_t size) {
    const std::size_t records = size / kRecordSize;
    std::uint32_t passed[kScanBlock];
    for (std::size_t first = 0; first < records; first += kScanBlock) {
        const std::uint8_t* const block = bytes + first * kRecordSize;
        const std::size_t count = std::min(kScanBlock, records - first);
        lookUpPassed(block, passed, filterPass_(block, count, filter_.data(), prefixMask_, passed));
    }
}

// The records that passed are looked up in batches, in file order, each
// slot fetched as its record is met, so that the misses of a batch overlap
// instead of coming one at a time.
void FileAreaTable::lookUpPassed(const std::uint8_t* block, const std::uint32_t* offsets,
                                 std::size_t count) {
    Candidate batch[kBatchSize];
    std::size_t waiting = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* record = block + offsets[i];
        if (record[0] == 0) {
            continue;
        }
        const std::optional<Key> key = keyOfField(record);
        if (!key) {
            continue;
        }
        __builtin_prefetch(&tags_[homeOf(hashOf(*key))]);
        batch[waiting++] = {*key, filesidx::areaOf(record)};
        if (waiting == kBatchSize) {
            take(batch, waiting);
            waiting = 0;
        }
    }
    take(batch, waiting);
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
    const std::size_t at = slotOf(*key);
    return tags_[at] != 0 && slots_[at].found ? slots_[at].area : 0;
}

std::uint16_t FileAreaTable::areaOfWanted(std::size_t index) const {
    const std::uint32_t at = wantedSlots_[index];
    if (at == kNoSlot) {
        return 0;
    }
    const Slot& slot = slots_[at];
    return slot.found ? slot.area : 0;
}

}  // namespace qv
