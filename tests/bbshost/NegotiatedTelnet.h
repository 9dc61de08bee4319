// A telnet layer brought to the line ends a caller's answers leave: started
// (both ways a network virtual terminal until the peer agrees to BINARY),
// then BINARY agreed by the peer for each way that lineEnds does not make a
// network virtual terminal. With no such way it is not started: binary from
// the first byte, as a connection a BBS negotiated already.
#pragma once

#include <string>

#include "bbshost/wire/TelnetLineEnds.h"
#include "bbshost/wire/TelnetWire.h"

namespace qv {

// The peer's answers to the offers of BINARY: DO (the host may send it),
// WILL (the peer will).
inline const std::string kPeerDoesBinary = std::string("\xff\xfd\x00", 3);
inline const std::string kPeerWillBinary = std::string("\xff\xfb\x00", 3);

inline void negotiateLineEnds(TelnetWire& wire, TelnetLineEnds lineEnds) {
    if (!lineEnds.nvtToCaller && !lineEnds.nvtFromCaller) {
        return;
    }
    std::string ignored;
    wire.start(ignored);
    if (!lineEnds.nvtToCaller) {
        wire.decode(kPeerDoesBinary, ignored, ignored);
    }
    if (!lineEnds.nvtFromCaller) {
        wire.decode(kPeerWillBinary, ignored, ignored);
    }
}

}  // namespace qv
