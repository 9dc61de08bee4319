// Runs one transfer program for the caller and takes the connection back
// afterwards.
//   Plain stream (pipe, socket): the caller's descriptors become the
//   program's standard input and output, in blocking mode; the host only
//   watches the input for a hang-up.
//   Telnet: the program gets a socket of its own and the host relays between
//   it and the caller through TelnetTransferRelay.
//   Terminal: relayed as well, byte for byte, with the terminal in raw mode
//   while the program runs and in its own modes again afterwards. (A
//   program that had the terminal could flush it as it ends, as sz does, and
//   lose its last bytes on a pseudo-terminal.)
// Either way the program's standard error is collected (its last line goes
// into the outcome), not shown to the caller, and the program is reaped
// before the call returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bbshost/TelnetLineEnds.h"

namespace qv {

struct TransferDescriptors {
    int in = 0;
    int out = 1;
    bool telnet = false;
    TelnetLineEnds lineEnds;  // telnet only
};

struct TransferWatch {
    // True once the host has seen a hang-up signal; polled while the
    // transfer runs. May be empty.
    std::function<bool()> hangup;
    // How long the program may take to end on its own after a lost carrier
    // or a caller's abort before it is stopped.
    int graceMs = 2000;
};

enum class TransferResult { kCompleted, kFailed, kAborted, kCarrierLost };

struct TransferOutcome {
    TransferResult result = TransferResult::kFailed;
    std::string detail;  // how the program ended, and its last line of error output
};

// Runs argv (looked up in PATH) for the caller. kCompleted when it exited
// with 0; kAborted when the caller sent five Ctrl-X (relayed only: on a pipe
// or socket the program sees them itself and fails); kCarrierLost when the
// caller's input ended or hung up, or watch.hangup became true, and the
// program did not finish; else kFailed, also when it could not be started.
TransferOutcome runTransfer(const std::vector<std::string>& argv, const TransferDescriptors& caller,
                            const TransferWatch& watch);

// "completed", "failed", "aborted by the caller", "carrier lost".
const char* describeResult(TransferResult result);

}  // namespace qv
