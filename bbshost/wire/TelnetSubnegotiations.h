// Takes every subnegotiation (IAC SB ... IAC SE) out of a caller's telnet
// input, wherever the input is cut, before libtelnet sees it, but for those
// of TERMINAL-TYPE, NAWS and CHARSET of at most kLongest bytes, which pass
// whole once complete; everything else passes unchanged. libtelnet does harm
// with some others: on COMPRESS2, agreed or not, it inflates the rest of the
// input (a few bytes become megabytes of keys), and the tail of one longer
// than its buffer comes out as data. An IAC inside a subnegotiation followed
// by anything but SE or IAC ends it (it is dropped), and the command is
// passed on, as libtelnet takes it too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace qv {

class TelnetSubnegotiations {
  public:
    // The longest subnegotiation passed, IAC SB to IAC SE.
    static constexpr std::size_t kLongest = 128;

    // Appends to passed what of wire is not a subnegotiation.
    void remove(std::string_view wire, std::string& passed);
    // The options of the WONTs passed since the last call (libtelnet tells
    // of no refusal of what the host asked for).
    std::string takeRefusals() { return std::move(refusals_); }

  private:
    enum class State : std::uint8_t { kData, kIac, kOption, kSub, kSubIac };
    void command(std::uint8_t byte, std::string& passed);
    void hold(std::uint8_t byte);

    State state_ = State::kData;
    // The subnegotiation passed once complete, IAC SB onwards; empty when
    // the one in progress is dropped.
    std::string held_;
    bool wont_ = false;
    std::string refusals_;
};

}  // namespace qv
