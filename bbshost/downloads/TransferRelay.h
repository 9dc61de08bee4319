// The byte streams of a transfer over a telnet connection, between the
// transfer program and the caller. Nothing here touches a descriptor: the
// runner's loop moves the bytes; this only changes them.
//   to the caller:    every 0xFF (IAC) doubled; to a caller that has not
//                     taken BINARY, a CR not followed by LF as CR NUL
//   from the caller:  IAC IAC undone to one 0xFF, every other telnet command
//                     and subnegotiation taken out, wherever the input is cut
//                     (subnegotiations before libtelnet sees them); from a
//                     caller that does not send BINARY, CR NUL as CR
// The telnet layer is libtelnet's, with no options of its own: the
// connection was negotiated before the transfer, and a request the caller
// makes now is refused as telnet demands (the answer goes to the caller).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "bbshost/wire/TelnetLineEnds.h"

namespace qv {

class TelnetTransferRelay {
  public:
    explicit TelnetTransferRelay(TelnetLineEnds lineEnds = {});
    ~TelnetTransferRelay();
    TelnetTransferRelay(const TelnetTransferRelay&) = delete;
    TelnetTransferRelay& operator=(const TelnetTransferRelay&) = delete;

    // Appends to toCaller what the program's bytes become on the line.
    void fromProgram(const std::uint8_t* bytes, std::size_t size, std::string& toCaller);
    // Appends the caller's data to toProgram, and any telnet answer to toCaller.
    void fromCaller(const std::uint8_t* bytes, std::size_t size, std::string& toProgram,
                    std::string& toCaller);

  private:
    struct Telnet;
    std::unique_ptr<Telnet> telnet_;
    TelnetLineEnds lineEnds_;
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
