/*
 * Passes bytes from the source through the decoder and hands out the decoded stream one byte at a
 * time. The public calls share one loop, takeIn, which also ends unfinished sequences by the
 * clock. Once the source has ended it is not read again, but bytes already decoded can still be
 * taken.
 */
#include "terminal/TerminalKeyboard.h"

namespace qv {

TerminalKeyboard::TerminalKeyboard(ByteSource& source, Clock& clock, GlyphEncoding encoding)
    : source_(source), clock_(clock), decoder_(encoding) {}

bool TerminalKeyboard::ready() {
    takeIn(0);
    return !decoder_.output().empty();
}

bool TerminalKeyboard::waitReady(int timeoutMilliseconds) {
    if (decoder_.output().empty()) {
        takeIn(timeoutMilliseconds);
    }
    return !decoder_.output().empty() || ended_;
}

int TerminalKeyboard::waitByte() {
    while (decoder_.output().empty() && !ended_) {
        takeIn(-1);
    }
    if (decoder_.output().empty()) {
        return kEnd;
    }
    std::uint8_t byte = decoder_.output().front();
    decoder_.output().pop_front();
    return byte;
}

int TerminalKeyboard::settlePending() {
    if (!decoder_.pending()) {
        return -1;
    }
    std::uint64_t now = clock_.milliseconds();
    std::uint64_t deadline = pendingSince_ + kEscapeDelayMilliseconds;
    if (now >= deadline) {
        decoder_.expire();
        return -1;
    }
    return static_cast<int>(deadline - now);
}

void TerminalKeyboard::takeIn(int timeoutMilliseconds) {
    while (!ended_) {
        int left = settlePending();
        if (!decoder_.output().empty()) {
            return;
        }
        // A pending sequence waits no longer than its delay; an empty stream
        // waits as long as the caller allows.
        int wait = left >= 0 ? left : timeoutMilliseconds;
        // The shorter wait wins: with 60 ms left for a sequence and 20 allowed, the read waits 20;
        // with no limit (-1) it waits 60.
        if (timeoutMilliseconds >= 0 && (wait < 0 || wait > timeoutMilliseconds)) {
            wait = timeoutMilliseconds;
        }
        int byte = source_.read(wait);
        if (byte == ByteSource::kEnd) {
            ended_ = true;
            decoder_.expire();
            return;
        }
        if (byte == ByteSource::kTimedOut) {
            if (timeoutMilliseconds >= 0) {
                // The delay may have run out during the read, so a lone Esc comes out now instead
                // of at the next call.
                settlePending();
                return;
            }
            continue;
        }
        feed(byte);
    }
}

void TerminalKeyboard::feed(int byte) {
    // Later bytes of a pending sequence do not restart its delay.
    if (!decoder_.pending()) {
        pendingSince_ = clock_.milliseconds();
    }
    decoder_.feed(static_cast<std::uint8_t>(byte));
}

}  // namespace qv
