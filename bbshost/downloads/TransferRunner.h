// Runs one transfer program for the caller and takes the connection back
// afterwards.
//   Plain stream (pipe, socket): the caller's output becomes the program's
//   standard output, in blocking mode; what the caller sends reaches the
//   program through a pipe of the host's (a receiver's answers are few and
//   small), so that the host sees whether the receiver answers and when the
//   caller hangs up.
//   Telnet: the program gets a socket of its own and the host relays between
//   it and the caller through TelnetTransferRelay, on the connection's own
//   telnet layer (what the caller agrees to during the transfer holds after
//   it).
//   Terminal: relayed as well, byte for byte, with the terminal in raw mode
//   while the program runs and in its own modes again afterwards. (A
//   program that had the terminal could flush it as it ends, as sz does, and
//   lose its last bytes on a pseudo-terminal.)
// Either way the program's standard error is collected (its last line goes
// into the outcome), not shown to the caller, and the program is reaped
// before the call returns. A program whose receiver has not answered
// within the watch's receiver wait (ReceiverAnswer: a key or a stray byte
// is no answer) is stopped: the caller's terminal has started no receive.
// A program from which nothing has reached the caller for the watch's write
// limit (TransferWriteLimit) is stopped at once: the caller is gone.
// Whatever the caller sends or withholds, what the host holds for either
// side is bounded: when the way to the caller is full, the caller's input
// is not read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bbshost/downloads/ReceiverAnswer.h"
#include "bbshost/wire/TelnetWire.h"
#include "platform/TickClock.h"

namespace qv {

struct TransferDescriptors {
    int in = 0;
    int out = 1;
    // The connection's telnet layer when it is a telnet stream (not owned;
    // it outlives the transfer), else null.
    TelnetWire* telnet = nullptr;
};

struct TransferWatch {
    // True once the host has seen a hang-up signal; polled while the
    // transfer runs. May be empty.
    std::function<bool()> hangup;
    // How long the program may take to end on its own after a lost carrier
    // or a caller's abort before it is stopped.
    int graceMs = 2000;
    // How long the program waits for the receiver's answer before it is
    // stopped as having no receiver; 0: as long as it likes.
    int receiverWaitMs = 0;
    // What the receiver's answer is.
    ReceiverStart receiverStart = ReceiverStart::kAnyByte;
    // How long bytes may wait for a caller who takes none before the
    // caller counts as gone; 0: no limit.
    int writeLimitMs = 0;
};

enum class TransferResult { kCompleted, kFailed, kAborted, kCarrierLost, kNoReceiver, kWriteLimit };

struct TransferOutcome {
    TransferResult result = TransferResult::kFailed;
    std::string detail;  // how the program ended, and its last line of error output
};

// Runs argv (looked up in PATH) for the caller. kCompleted when it exited
// with 0; kAborted when the caller sent five Ctrl-X (relayed only: on a pipe
// or socket the program sees them itself and fails); kCarrierLost when the
// caller's input ended or hung up, or watch.hangup became true, and the
// program did not finish; kNoReceiver when the receiver did not answer
// within watch.receiverWaitMs and the program was stopped; kWriteLimit when
// nothing reached the caller for watch.writeLimitMs and the program was
// stopped (even if it had ended well, its last bytes are lost); else
// kFailed, also when it could not be started. Its waits are measured on
// clock (the session's).
TransferOutcome runTransfer(const std::vector<std::string>& argv, const TransferDescriptors& caller,
                            const TransferWatch& watch, Clock& clock);

// "completed", "failed", "aborted by the caller", "carrier lost", "no
// receiver", "write limit".
const char* describeResult(TransferResult result);

}  // namespace qv
