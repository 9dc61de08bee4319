// The framing of a fuzz input: parts cut from the front, each a 16-bit
// little-endian length and that many bytes, then the rest as the last part.
// A length beyond the input takes what is there. fuzz-seeds writes seeds in
// the same form, so that a seed is a meaningful input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::fuzz {

class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    // The next byte; 0 once the input is spent.
    std::uint8_t byte() {
        if (rest_.empty()) {
            return 0;
        }
        const auto value = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }
    std::uint16_t u16() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    // A part with its length in front.
    std::string part() {
        const std::size_t length = u16();
        const std::string_view taken = rest_.substr(0, length);
        rest_.remove_prefix(taken.size());
        return std::string(taken);
    }
    // Everything not taken yet.
    std::string rest() {
        std::string all(rest_);
        rest_ = {};
        return all;
    }

  private:
    std::string_view rest_;
};

// The writer of the same framing.
inline void appendPart(std::string& input, std::string_view part) {
    const std::size_t length = part.size() < 0xFFFF ? part.size() : 0xFFFF;
    input.push_back(static_cast<char>(length & 0xFF));
    input.push_back(static_cast<char>(length >> 8));
    input.append(part.substr(0, length));
}

inline void appendU16(std::string& input, std::uint16_t value) {
    input.push_back(static_cast<char>(value & 0xFF));
    input.push_back(static_cast<char>(value >> 8));
}

}  // namespace qv::fuzz
