// UserKeySet: the 32-bit numbers of the host's user index USERSIDX.BBS read
// once into a flat hash set, so that the test for an existing user is a
// single probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/UserIndex.h"
#include "host/FileServices.h"

namespace qv {

class UserKeySet {
  public:
    static constexpr std::size_t kRecordSize = usersidx::kRecordSize;

    UserKeySet();

    // Adds the first four bytes of each whole record; a partial record at the
    // end is passed over.
    void addRecords(const std::uint8_t* bytes, std::size_t size);
    // Makes room for count numbers at once, so that adding them grows
    // nothing.
    void reserve(std::size_t count);
    // Reads every record of the stream, the set sized first for the records
    // from the stream's position to its end; false on a read error.
    bool readFrom(Stream& stream);

    // What a search from the start of the user index gives: true when some
    // record holds the bitwise complement of the signature's user key.
    bool hasUser(std::uint32_t userKey) const { return contains(~userKey); }

    // Starts loading the part of the set that hasUser(userKey) will look at,
    // so that a run of lookups need not wait on memory one at a time.
    void prefetch(std::uint32_t userKey) const { __builtin_prefetch(&slots_[homeOf(~userKey)]); }

  private:
    std::size_t homeOf(std::uint32_t number) const {
        return static_cast<std::size_t>((number * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }
    // 0 marks a free slot; the number 0 itself is kept in holdsZero_.
    bool contains(std::uint32_t number) const;
    void insert(std::uint32_t number);
    std::size_t slotOf(std::uint32_t number) const;
    void rehash(std::size_t slots);

    std::vector<std::uint32_t> slots_;
    std::size_t mask_;
    std::size_t count_ = 0;
    bool holdsZero_ = false;
};

}  // namespace qv
