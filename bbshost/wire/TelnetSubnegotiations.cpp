/*
 * Filters telnet input one byte at a time, with the state kept between calls so that a command may
 * be split across reads. Data goes straight to the output; an IAC waits for its next byte, which
 * decides between a command passed on and a subnegotiation collected in held_. The collected bytes
 * are released only at IAC SE, while an empty held_ inside a subnegotiation means that its
 * remaining bytes are swallowed.
 */
#include "bbshost/wire/TelnetSubnegotiations.h"

namespace qv {

namespace {

constexpr std::uint8_t kIac = 0xFF;
constexpr std::uint8_t kSb = 0xFA;
constexpr std::uint8_t kSe = 0xF0;
constexpr std::uint8_t kWill = 0xFB;  // WILL, WONT, DO, DONT: 0xFB to 0xFE
constexpr std::uint8_t kDont = 0xFE;
constexpr std::uint8_t kWont = 0xFC;
constexpr std::uint8_t kTerminalType = 24;
constexpr std::uint8_t kWindowSize = 31;
constexpr std::uint8_t kCharset = 42;

bool passedOption(std::uint8_t option) {
    return option == kTerminalType || option == kWindowSize || option == kCharset;
}

}  // namespace

// The byte after an IAC (held back until now, in case it began a
// subnegotiation).
void TelnetSubnegotiations::command(std::uint8_t byte, std::string& passed) {
    if (byte == kSb) {
        state_ = State::kSub;
        held_ = {static_cast<char>(kIac), static_cast<char>(kSb)};
        return;
    }
    // Reached from kSubIac too, where it discards the subnegotiation that this command cut short.
    held_.clear();
    passed += static_cast<char>(kIac);
    passed += static_cast<char>(byte);
    // An option byte follows WILL to DONT; after IAC IAC, an escaped data byte, the state is kData
    // again.
    state_ = byte >= kWill && byte <= kDont ? State::kOption : State::kData;
    wont_ = byte == kWont;
}

// A byte of the subnegotiation in progress: its first names the option.
void TelnetSubnegotiations::hold(std::uint8_t byte) {
    if (held_.empty()) {
        return;
    }
    // At size 2 the byte is the option. The 3 counts this byte and the closing IAC SE: with 125
    // held the total is exactly 128 and fits, with 126 the whole is dropped.
    if ((held_.size() == 2 && !passedOption(byte)) || held_.size() + 3 > kLongest) {
        held_.clear();
        return;
    }
    held_ += static_cast<char>(byte);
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
                if (wont_) {
                    refusals_ += c;
                }
                state_ = State::kData;
                break;
            case State::kSub:
                if (byte == kIac) {
                    state_ = State::kSubIac;
                } else {
                    hold(byte);
                }
                break;
            case State::kSubIac:
                if (byte == kSe) {
                    if (!held_.empty()) {
                        passed += held_;
                        passed += static_cast<char>(kIac);
                        passed += static_cast<char>(kSe);
                        held_.clear();
                    }
                    state_ = State::kData;
                } else if (byte == kIac) {
                    // The escaped pair stays doubled, since the output is still telnet wire
                    // format, and it counts as two bytes toward kLongest.
                    hold(kIac);
                    hold(kIac);
                    state_ = State::kSub;
                } else {
                    command(byte, passed);
                }
                break;
        }
    }
}

}  // namespace qv
