// A telnet connection's line ends where it is a network virtual terminal,
// not BINARY: a CR alone goes as CR NUL (and CR LF as itself), so the NUL
// after a CR is the line's, not the data's.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Which ways a caller's telnet connection is a network virtual terminal.
struct TelnetLineEnds {
    bool nvtToCaller = false;
    bool nvtFromCaller = false;
};

// Appends data to out with every CR that is not followed by LF in data as
// CR NUL (a CR at the end of data included).
void appendNvtLineEnds(std::string_view data, std::string& out);

}  // namespace qv
