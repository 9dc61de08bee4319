// UserKeySet: the 32-bit numbers of the host's user index USERSIDX.BBS read
// once, so that the test for an existing user is a single probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

#include "host/FileServices.h"

namespace qv {

class UserKeySet {
  public:
    static constexpr std::size_t kRecordSize = 8;

    // Adds the first four bytes of each whole record; a partial record at the
    // end is passed over.
    void addRecords(const std::uint8_t* bytes, std::size_t size);
    // Reads every record of the stream; false on a read error.
    bool readFrom(Stream& stream);

    // What a search from the start of the user index gives: true when some
    // record holds the bitwise complement of the signature's user key.
    bool hasUser(std::uint32_t userKey) const { return numbers_.count(~userKey) != 0; }

  private:
    std::unordered_set<std::uint32_t> numbers_;
};

}  // namespace qv
