// BufferedReader: reads a stream in large chunks and hands it out in the
// small pieces of a record format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/FileServices.h"
#include "utility/ChunkedRead.h"

namespace qv {

class BufferedReader {
  public:
    explicit BufferedReader(Stream& stream);

    // Copies up to size bytes into destination (null to skip them); returns
    // how many there were, fewer only at the end of the stream or on an error.
    std::size_t read(void* destination, std::size_t size);
    std::size_t skip(std::size_t size) {
        // Within the buffer, as most skips are, it is a step of the position.
        if (size <= filled_ - position_) {
            position_ += size;
            return size;
        }
        return read(nullptr, size);
    }
    // Hands out up to size of the next bytes in place, without copying them;
    // size becomes how many (0 only at the end of the stream or on an
    // error). The bytes stay valid until the next call.
    const std::uint8_t* take(std::size_t& size);
    // How many bytes have been handed out or skipped so far.
    std::uint64_t position() const { return bufferStart_ + position_; }
    // The size bytes at position at when all of them are in the buffer
    // already, else null; nothing is read or handed out.
    const std::uint8_t* buffered(std::uint64_t at, std::size_t size) const {
        if (at < bufferStart_ || at + size > bufferStart_ + filled_) {
            return nullptr;
        }
        return buffer_.data() + (at - bufferStart_);
    }
    // true once a read of the stream failed.
    bool error() const { return stream_.error(); }

  private:
    bool refill();

    Stream& stream_;
    PageBuffer buffer_;
    std::uint64_t bufferStart_ = 0;  // stream position of buffer_[0]
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool ended_ = false;
};

}  // namespace qv
