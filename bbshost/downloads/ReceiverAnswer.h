// Whether the caller's side has answered a transfer as a receiver does, in
// the caller's data however it is cut. What counts is the receiver's first
// answer of the protocol:
//   Zmodem          a whole hex header with a good CRC (the ZRINIT that a
//                   receiver sends as it starts, or any other of its headers)
//   Xmodem, Ymodem  NAK, or "C" (CRC mode), or "G" (Ymodem-g)
//   another program any byte, as its protocol is not known
// so that a key or a stray byte now and then does not pass for a receiver.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

// kXmodem: Xmodem and Ymodem alike.
enum class ReceiverStart { kAnyByte, kZmodem, kXmodem };

class ReceiverAnswer {
  public:
    explicit ReceiverAnswer(ReceiverStart start = ReceiverStart::kAnyByte) : start_(start) {}

    // Takes the caller's data; true once the answer has come.
    bool feed(const std::uint8_t* bytes, std::size_t size);
    bool answered() const { return answered_; }

  private:
    // A Zmodem hex header: ZPAD ZDLE 'B', then the type and four flag
    // bytes and the CRC-16 as fourteen hex digits.
    static constexpr int kHexDigits = 14;

    enum class Zmodem { kNothing, kPad, kPadDle, kDigits };

    void feedZmodem(std::uint8_t byte);
    void takeDigit(std::uint8_t byte);
    bool headerIsSound() const;

    ReceiverStart start_;
    bool answered_ = false;
    Zmodem state_ = Zmodem::kNothing;
    int digits_ = 0;  // hex digits of the header taken
    std::uint8_t header_[kHexDigits / 2] = {};
};

}  // namespace qv
