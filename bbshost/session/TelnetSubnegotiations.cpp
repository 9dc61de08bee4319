/*
 * Copies input byte by byte through a state machine whose state_ lasts between calls, so a
 * sequence cut by the end of one read goes on in the next. An IAC is held back until the byte
 * after it tells a subnegotiation, which is dropped whole, from a command, which passes with its
 * IAC.
 */
#include "bbshost/session/TelnetSubnegotiations.h"

namespace qv {

namespace {

constexpr std::uint8_t kIac = 0xFF;
constexpr std::uint8_t kSb = 0xFA;
constexpr std::uint8_t kSe = 0xF0;
constexpr std::uint8_t kWill = 0xFB;  // WILL, WONT, DO, DONT: 0xFB to 0xFE
constexpr std::uint8_t kDont = 0xFE;

}  // namespace

// The byte after an IAC (held back until now, in case it began a
// subnegotiation).
void TelnetSubnegotiations::command(std::uint8_t byte, std::string& passed) {
    if (byte == kSb) {
        state_ = State::kSub;
        return;
    }
    passed += static_cast<char>(kIac);
    passed += static_cast<char>(byte);
    // The option byte after WILL to DONT is passed unread, so even 0xFF there does not count as an
    // IAC.
    state_ = byte >= kWill && byte <= kDont ? State::kOption : State::kData;
}

void TelnetSubnegotiations::remove(std::string_view wire, std::string& passed) {
    for (char c : wire) {
        const auto byte = static_cast<std::uint8_t>(c);
        switch (state_) {
            case State::kData:
                if (byte == kIac) {
                    state_ = State::kIac;
                } else {
                    passed += c;
                }
                break;
            case State::kIac:
                command(byte, passed);
                break;
            case State::kOption:
                passed += c;
                state_ = State::kData;
                break;
            case State::kSub:
                if (byte == kIac) {
                    state_ = State::kSubIac;
                }
                break;
            case State::kSubIac:
                if (byte == kSe) {
                    state_ = State::kData;
                } else if (byte == kIac) {
                    state_ = State::kSub;
                } else {
                    // In FF FA 18 FF FB 01 this passes FF FB, and the 01 follows as its option.
                    command(byte, passed);
                }
                break;
        }
    }
}

}  // namespace qv
