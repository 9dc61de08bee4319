// Bytes for reads and writes of a file, starting on a page boundary and
// left unfilled. The copy from the page cache into a buffer that starts a
// few bytes past a page boundary, as large blocks from malloc do, runs
// several times slower on some processors: its loads and stores seem to
// overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace qv {

class PageBuffer {
  public:
    static constexpr std::size_t kAlignment = 4096;

    explicit PageBuffer(std::size_t size)
        : bytes_(new (std::align_val_t{kAlignment}) std::uint8_t[size]), size_(size) {}

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::uint8_t& operator[](std::size_t at) { return bytes_[at]; }
    std::uint8_t operator[](std::size_t at) const { return bytes_[at]; }

  private:
    struct AlignedDelete {
        void operator()(std::uint8_t* bytes) const {
            ::operator delete[](bytes, std::align_val_t{kAlignment});
        }
    };

    std::unique_ptr<std::uint8_t[], AlignedDelete> bytes_;
    std::size_t size_;
};

}  // namespace qv
