// One pass over a stream to its end, for the readers of whole files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/FileServices.h"

namespace qv {

// Reads stream to its end and hands the bytes to take(bytes, size) in
// pieces, each a whole number of unit bytes but the last (unit > 0).
// Returns false when a read failed, true at the end of the stream.
template <class TakeChunk>
bool readInChunks(Stream& stream, std::size_t unit, TakeChunk take) {
    struct Sink : PieceSink {
        explicit Sink(TakeChunk& take) : take_(take) {}
        void take(const std::uint8_t* bytes, std::size_t size) override { take_(bytes, size); }
        TakeChunk& take_;
    };
    Sink sink(take);
    return stream.readToEnd(unit, sink);
}

}  // namespace qv
