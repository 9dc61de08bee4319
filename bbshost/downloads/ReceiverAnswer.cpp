/*
 * Watches the caller's bytes for a receiver's first answer. feed picks the test by the protocol's
 * start; for Zmodem each byte moves a small state machine, whose state lives in the object, so a
 * header may be split over several calls. Once answered_ is set it stays set, and later bytes are
 * not looked at.
 */
#include "bbshost/downloads/ReceiverAnswer.h"

#include "base/ControlBytes.h"

namespace qv {

namespace {

constexpr std::uint8_t kZpad = '*';
constexpr std::uint8_t kZdle = control::kCancel;  // Zmodem's escape is Ctrl-X
constexpr std::uint8_t kHexHeader = 'B';
constexpr std::uint8_t kNak = 0x15;

// The value of a hex digit, either case; -1 for another byte.
int hexValue(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        return byte - '0';
    }
    if (byte >= 'a' && byte <= 'f') {
        return byte - 'a' + 10;
    }
    if (byte >= 'A' && byte <= 'F') {
        return byte - 'A' + 10;
    }
    return -1;
}

// CRC-16 with the polynomial 0x1021 from 0, as Zmodem's headers carry it.
std::uint16_t crc16(const std::uint8_t* bytes, std::size_t size) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

bool startsXmodem(std::uint8_t byte) {
    return byte == kNak || byte == 'C' || byte == 'G';
}

}  // namespace

bool ReceiverAnswer::feed(const std::uint8_t* bytes, std::size_t size) {
    // The loop stops at the answer, so no later byte can overwrite answered_ with false.
    for (std::size_t i = 0; i < size && !answered_; ++i) {
        switch (start_) {
            case ReceiverStart::kAnyByte:
                answered_ = true;
                break;
            case ReceiverStart::kXmodem:
                answered_ = startsXmodem(bytes[i]);
                break;
            case ReceiverStart::kZmodem:
                feedZmodem(bytes[i]);
                break;
        }
    }
    return answered_;
}

void ReceiverAnswer::feedZmodem(std::uint8_t byte) {
    switch (state_) {
        case Zmodem::kDigits:
            return takeDigit(byte);
        case Zmodem::kPadDle:
            // Only hex headers count; another byte after ZDLE starts the search over. The digit
            // count is cleared here because a header broken off earlier may have left it above 0.
            state_ = byte == kHexHeader ? Zmodem::kDigits : Zmodem::kNothing;
            digits_ = 0;
            break;
        case Zmodem::kPad:
            // ZPAD may come more than once before ZDLE.
            state_ = byte == kZdle   ? Zmodem::kPadDle
                     : byte == kZpad ? Zmodem::kPad
                                     : Zmodem::kNothing;
            break;
        case Zmodem::kNothing:
            state_ = byte == kZpad ? Zmodem::kPad : Zmodem::kNothing;
            break;
    }
}

void ReceiverAnswer::takeDigit(std::uint8_t byte) {
    const int value = hexValue(byte);
    if (value < 0) {
        // A "*" that breaks off a header may be the first ZPAD of the next one, so it is not
        // dropped.
        state_ = byte == kZpad ? Zmodem::kPad : Zmodem::kNothing;
        return;
    }
    // Two digits fill one byte, the high half first: digits 10 and 11, "b" and "e", make
    // header_[5] 0xB0 and then 0xBE. Assigning the high half also clears what an earlier header
    // left.
    std::uint8_t& half = header_[digits_ / 2];
    half = static_cast<std::uint8_t>(digits_ % 2 == 0 ? value << 4 : half | value);
    if (++digits_ == kHexDigits) {
        answered_ = headerIsSound();
        state_ = Zmodem::kNothing;
    }
}

// The CRC over the type, the flags and the CRC itself comes to 0.
bool ReceiverAnswer::headerIsSound() const {
    // This holds because the CRC starts from 0 and is sent high byte first: the header
    // "0100000023be50" comes to 0 over its seven bytes.
    return crc16(header_, sizeof header_) == 0;
}

}  // namespace qv
