// Takes every subnegotiation (IAC SB ... IAC SE) out of a caller's telnet
// input, wherever the input is cut, before libtelnet sees it; everything
// else passes unchanged. The host offers and accepts no option that has a
// subnegotiation, so none carries anything for it, and libtelnet does harm
// with some: on COMPRESS2, agreed or not, it inflates the rest of the input
// (a few bytes become megabytes of keys), and the tail of one longer than
// its buffer comes out as data. An IAC inside a subnegotiation followed by
// anything but SE or IAC ends it, and the command is passed on, as libtelnet
// takes it too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class TelnetSubnegotiations {
  public:
    // Appends to passed what of wire is not a subnegotiation.
    void remove(std::string_view wire, std::string& passed);

  private:
    enum class State : std::uint8_t { kData, kIac, kOption, kSub, kSubIac };
    void command(std::uint8_t byte, std::string& passed);

    State state_ = State::kData;
};

}  // namespace qv
