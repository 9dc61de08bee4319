// The modes a terminal is put in while the system uses it, and a terminal
// in other modes for a while.
#pragma once

#include <termios.h>

namespace qv {

// For keys one at a time: no echo, no line editing, no signals or flow
// control from keys, 8 bits, a read returns each byte; output processing
// is kept (LF goes out as CR LF).
termios keyInputModes(const termios& modes);

// For a line that passes every byte as it is, both ways (cfmakeraw).
termios transparentModes(const termios& modes);

// A terminal in the modes that change makes of its own for a while, then in
// its modes of before. Nothing for a descriptor that is no terminal.
class ScopedTerminalModes {
  public:
    ScopedTerminalModes(int fd, termios (*change)(const termios&));
    ~ScopedTerminalModes();
    ScopedTerminalModes(const ScopedTerminalModes&) = delete;
    ScopedTerminalModes& operator=(const ScopedTerminalModes&) = delete;

  private:
    int fd_;
    termios modes_{};
    bool saved_ = false;
};

}  // namespace qv
