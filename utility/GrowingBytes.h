// Bytes that grow at their end, kept in one block that std::realloc
// enlarges. A large block moves with its pages (the C library remaps them),
// so growth neither copies the bytes nor touches their pages a second time,
// as the doubling of a std::vector does; each page of fresh memory costs a
// fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace qv {

class GrowingBytes {
  public:
    GrowingBytes() = default;
    ~GrowingBytes() { std::free(bytes_); }
    GrowingBytes(const GrowingBytes&) = delete;
    GrowingBytes& operator=(const GrowingBytes&) = delete;
    GrowingBytes(GrowingBytes&& other) noexcept
        : bytes_(other.bytes_), size_(other.size_), capacity_(other.capacity_) {
        other.bytes_ = nullptr;
        other.size_ = 0;
        other.capacity_ = 0;
    }
    GrowingBytes& operator=(GrowingBytes&&) = delete;

    // Room for count more bytes at the end, to be filled by the caller; it
    // stays valid until the next call. Throws std::bad_alloc when memory ran
    // out, as a container would.
    std::uint8_t* extend(std::size_t count) {
        if (capacity_ - size_ < count) {
            grow(size_ + count);
        }
        std::uint8_t* room = bytes_ + size_;
        size_ += count;
        return room;
    }
    // Keeps the first size bytes (size at most the size now).
    void truncate(std::size_t size) { size_ = size; }

    std::uint8_t* data() { return bytes_; }
    const std::uint8_t* data() const { return bytes_; }
    std::size_t size() const { return size_; }

  private:
    void grow(std::size_t least) {
        std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
        while (capacity < least) {
            capacity *= 2;
        }
        void* moved = std::realloc(bytes_, capacity);
        if (moved == nullptr) {
            throw std::bad_alloc();
        }
        bytes_ = static_cast<std::uint8_t*>(moved);
        capacity_ = capacity;
    }

    std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace qv
