// One pass over a stream in large chunks, for the readers of whole files,
// into buffers that start on a page boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "host/FileServices.h"

namespace qv {

// Bytes for a read of a file to fill, starting on a page boundary. The
// copy from the page cache into a buffer that starts a few bytes past a page
// boundary, as large blocks from malloc do, runs several times slower on
// some processors: its loads and stores seem to overlap.
class ReadBuffer {
  public:
    static constexpr std::size_t kAlignment = 4096;

    explicit ReadBuffer(std::size_t size)
        : bytes_(new (std::align_val_t{kAlignment}) std::uint8_t[size]), size_(size) {}

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

  private:
    struct AlignedDelete {
        void operator()(std::uint8_t* bytes) const {
            ::operator delete[](bytes, std::align_val_t{kAlignment});
        }
    };

    std::unique_ptr<std::uint8_t[], AlignedDelete> bytes_;
    std::size_t size_;
};

// Reads stream to its end, chunkSize bytes at a time (chunkSize > 0), and
// hands each chunk to take(bytes, size); the last chunk is shorter, possibly
// empty. Returns false when a read failed, true at the end of the stream.
template <class TakeChunk>
bool readInChunks(Stream& stream, std::size_t chunkSize, TakeChunk take) {
    ReadBuffer chunk(chunkSize);
    for (;;) {
        const std::size_t got = stream.read(chunk.data(), chunk.size());
        take(chunk.data(), got);
        if (got < chunk.size()) {
            return !stream.error();
        }
    }
}

}  // namespace qv
