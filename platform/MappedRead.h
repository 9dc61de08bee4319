// Reading a regular file through a read-only mapping instead of copying it
// into a buffer: a pass over a large file then costs little more than the
// look at its bytes. The mapping is let go behind the reader piece by piece,
// so the memory in use stays one piece, whatever the size of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace qv {

enum class MappedReadResult {
    kRead,       // every byte was handed over
    kNotMapped,  // nothing was handed over: the file cannot be mapped, read it instead
    kShortened,  // the file was cut short while it was read: a read error
};

using TakePiece = std::function<void(const std::uint8_t* bytes, std::size_t size)>;

// Hands the bytes of the file open on descriptor from offset (a multiple of
// the page size) to size bytes further to take, in order, in pieces that
// each hold a whole number of units (unit > 0) but the last. A page that the
// file no longer holds reads as zeros and makes the result kShortened.
MappedReadResult readMapped(int descriptor, std::uint64_t offset, std::uint64_t size,
                            std::size_t unit, const TakePiece& take);

using TakePartPiece =
    std::function<void(std::size_t part, const std::uint8_t* bytes, std::size_t size)>;

// As readMapped, with the bytes cut into at most parts parts (parts > 0;
// fewer for a small file or few processors) that are read at once, each by a
// thread of its own: every byte of a part comes before every
// byte of the next, and take(part, bytes, size) gets the pieces of a part in
// order, from the part's thread. A part may be empty.
MappedReadResult readMappedInParts(int descriptor, std::uint64_t offset, std::uint64_t size,
                                   std::size_t unit, std::size_t parts, const TakePartPiece& take);

// How many processors this process may run on.
std::size_t processorsToRunOn();

// The size of a page of memory.
std::size_t memoryPageSize();

}  // namespace qv
