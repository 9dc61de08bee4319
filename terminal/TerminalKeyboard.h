// The keyboard of the console build: the terminal's bytes, decoded by
// TerminalKeyDecoder, as the DOS console input stream that functions 07h and
// 0Bh read.
#pragma once

#include <cstdint>

#include "platform/TickClock.h"
#include "terminal/TerminalInput.h"
#include "terminal/TerminalKeyDecoder.h"

namespace qv {

class TerminalKeyboard {
  public:
    // How long a lone Esc waits for the rest of a sequence before it counts
    // as the Esc key.
    static constexpr int kEscapeDelayMilliseconds = 100;
    static constexpr int kEnd = ByteSource::kEnd;

    // Neither is owned; both outlive the keyboard. encoding: the terminal's
    // character set.
    TerminalKeyboard(ByteSource& source, Clock& clock,
                     GlyphEncoding encoding = GlyphEncoding::kCp437);

    // DOS function 0Bh: true when a byte of the input stream waits. Takes in
    // what the terminal has sent without waiting for more.
    bool ready();
    // Waits up to timeoutMilliseconds for a byte of the input stream; true
    // when one waits or the input has ended.
    bool waitReady(int timeoutMilliseconds);
    // DOS function 07h: waits for the next byte of the input stream and
    // returns it (0 to 255); kEnd when the input has ended and nothing waits.
    int waitByte();
    // true once the input has ended and every byte of it was taken.
    bool ended() const { return ended_ && decoder_.output().empty(); }

  private:
    // Takes in bytes until a key waits, the time is up (timeout 0: whatever
    // is there) or the input ends.
    void takeIn(int timeoutMilliseconds);
    // Ends a pending sequence whose time is up; the milliseconds still left
    // to wait for it otherwise (negative: no sequence pending).
    int settlePending();
    void feed(int byte);

    ByteSource& source_;
    Clock& clock_;
    TerminalKeyDecoder decoder_;
    std::uint64_t pendingSince_ = 0;
    bool ended_ = false;
};

}  // namespace qv
