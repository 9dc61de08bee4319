/*
 * Serves reads from one 64 KiB chunk at a time. read() copies across chunk borders, take() lends
 * bytes of the current chunk only, and both call refill() once position_ has reached filled_.
 */
#include "utility/BufferedReader.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

// Small enough that what a read has just brought in is still in the
// processor's cache when the records are looked at.
constexpr std::size_t kChunkSize = 64 * 1024;

}  // namespace

BufferedReader::BufferedReader(Stream& stream) : stream_(stream), buffer_(kChunkSize) {}

bool BufferedReader::refill() {
    if (ended_) {
        return false;
    }
    // The used-up chunk is added before filled_ is overwritten, so position() does not jump: after
    // a full first chunk bufferStart_ is 65536.
    bufferStart_ += filled_;
    filled_ = stream_.read(buffer_.data(), buffer_.size());
    position_ = 0;
    ended_ = filled_ < buffer_.size();
    return filled_ > 0;
}

std::size_t BufferedReader::read(void* destination, std::size_t size) {
    auto* out = static_cast<std::uint8_t*>(destination);
    std::size_t done = 0;
    while (done < size) {
        if (position_ == filled_ && !refill()) {
            break;
        }
        const std::size_t piece = std::min(size - done, filled_ - position_);
        if (out != nullptr) {
            std::memcpy(out + done, buffer_.data() + position_, piece);
        }
        position_ += piece;
        done += piece;
    }
    return done;
}

const std::uint8_t* BufferedReader::take(std::size_t& size) {
    if (position_ == filled_ && !refill()) {
        size = 0;
        return nullptr;
    }
    // With 10 bytes left in the chunk, a request for 100 gets 10, so a caller that needs more
    // calls again.
    size = std::min(size, filled_ - position_);
    const std::uint8_t* bytes = buffer_.data() + position_;
    position_ += size;
    return bytes;
}

}  // namespace qv
