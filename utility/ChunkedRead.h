// One pass over a stream in large chunks, for the readers of whole files,
// into buffers that start on a page boundary.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/PageBuffer.h"
#include "host/FileServices.h"

namespace qv {

// Reads stream to its end, chunkSize bytes at a time (chunkSize > 0), and
// hands each chunk to take(bytes, size); the last chunk is shorter, possibly
// empty. Returns false when a read failed, true at the end of the stream.
template <class TakeChunk>
bool readInChunks(Stream& stream, std::size_t chunkSize, TakeChunk take) {
    PageBuffer chunk(chunkSize);
    for (;;) {
        const std::size_t got = stream.read(chunk.data(), chunk.size());
        take(chunk.data(), got);
        if (got < chunk.size()) {
            return !stream.error();
        }
    }
}

}  // namespace qv
