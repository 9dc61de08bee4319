/*
 * Makes changed copies of a terminal's modes, and holds one in force for the lifetime of an object
 * whose destructor puts the modes read at its start back.
 */
#include "terminal/TerminalModes.h"

namespace qv {

termios keyInputModes(const termios& modes) {
    termios raw = modes;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // A read waits without a timeout until at least one byte is there.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

termios transparentModes(const termios& modes) {
    termios raw = modes;
    ::cfmakeraw(&raw);
    return raw;
}

ScopedTerminalModes::ScopedTerminalModes(int fd, termios (*change)(const termios&)) : fd_(fd) {
    // When this fails, neither the change nor the restore is tried.
    saved_ = ::tcgetattr(fd, &modes_) == 0;
    if (saved_) {
        const termios changed = change(modes_);
        ::tcsetattr(fd, TCSANOW, &changed);
    }
}

ScopedTerminalModes::~ScopedTerminalModes() {
    if (saved_) {
        ::tcsetattr(fd_, TCSANOW, &modes_);
    }
}

}  // namespace qv
