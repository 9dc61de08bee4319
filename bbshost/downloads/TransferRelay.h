// The byte streams of a transfer over a telnet connection, between the
// transfer program and the caller. Nothing here touches a descriptor: the
// runner's loop moves the bytes; this only changes them, through the
// connection's own telnet layer (TelnetWire), which the menu used before
// and uses again after:
//   to the caller:    every 0xFF (IAC) doubled; to a caller that has not
//                     taken BINARY, a CR not followed by LF as CR NUL
//   from the caller:  IAC IAC undone to one 0xFF, every other telnet command
//                     and subnegotiation taken out, wherever the input is cut;
//                     from a caller that does not send BINARY, CR NUL as CR
// A negotiation or subnegotiation the caller sends now is the wire's as in
// the menu (answered to the caller from its options, a BINARY agreed
// changing the line ends from then on, a window size or terminal type
// told kept for the session).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bbshost/wire/TelnetWire.h"

namespace qv {

class TelnetTransferRelay {
  public:
    // wire: the connection's telnet layer; not owned, outlives the relay.
    explicit TelnetTransferRelay(TelnetWire& wire) : wire_(wire) {}

    // Appends to toCaller what the program's bytes become on the line.
    void fromProgram(const std::uint8_t* bytes, std::size_t size, std::string& toCaller);
    // Appends the caller's data to toProgram, and any telnet answer to toCaller.
    void fromCaller(const std::uint8_t* bytes, std::size_t size, std::string& toProgram,
                    std::string& toCaller);

  private:
    TelnetWire& wire_;
};

// A caller's abort: five Ctrl-X (CAN) in a row, as the X-, Y- and Zmodem
// receivers send it, seen in the caller's data however it is cut.
class CancelWatch {
  public:
    static constexpr int kCancelsToAbort = 5;
    // Takes the caller's data; true once five CAN have come in a row.
    bool feed(const std::uint8_t* bytes, std::size_t size);
    bool aborted() const { return aborted_; }

  private:
    int run_ = 0;
    bool aborted_ = false;
};

}  // namespace qv
