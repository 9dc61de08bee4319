#include "terminal/Terminal.h"

#include <errno.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/ExitSignals.h"
#include "terminal/TerminalModes.h"

namespace qv {

namespace {

// What the signal handlers need to put the terminal back. Written only
// outside the handlers, with the handlers seeing a consistent copy: the
// active flag is set last and cleared first.
struct RestoreState {
    volatile sig_atomic_t active = 0;
    volatile sig_atomic_t resized = 0;
    int inputFd = -1;
    int outputFd = -1;
    bool rawMode = false;
    termios saved{};
    bool fullScreen = false;
    std::string leaveFullScreen;  // not changed while active
};

RestoreState state;

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Uses only async-signal-safe calls.
void restoreState() {
    if (!state.active) {
        return;
    }
    state.active = 0;
    if (state.fullScreen) {
        writeAll(state.outputFd, state.leaveFullScreen);
    }
    if (state.rawMode) {
        tcsetattr(state.inputFd, TCSANOW, &state.saved);
    }
}

void onResize(int) {
    state.resized = 1;
}

void installHandlers() {
    setExitRestorer(restoreState);
    installExitSignalHandlers();
    struct sigaction resize {};
    resize.sa_handler = onResize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);
}

// The locale the environment names for character types: the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty.
std::string_view environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

// The character set part of a locale name (language_TERRITORY.codeset@modifier).
std::string_view codesetOf(std::string_view locale) {
    std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string_view codeset = locale.substr(dot + 1);
    return codeset.substr(0, codeset.find('@'));
}

// "UTF-8" in any of its spellings: case and the hyphen do not matter.
bool namesUtf8(std::string_view codeset) {
    std::string plain;
    for (char c : codeset) {
        if (c != '-') {
            plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return plain == "utf8";
}

}  // namespace

Terminal::Terminal(int inputFd, int outputFd)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      inputIsTerminal_(isatty(inputFd) == 1),
      outputIsTerminal_(isatty(outputFd) == 1) {
    // Even without a terminal a closed pipe must show as a failed write.
    signal(SIGPIPE, SIG_IGN);
}

Terminal::~Terminal() {
    restore();
}

std::optional<TerminalSize> Terminal::size() const {
    winsize ws{};
    if (!outputIsTerminal_ || ioctl(outputFd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) {
        return std::nullopt;
    }
    return TerminalSize{ws.ws_col, ws.ws_row};
}

bool Terminal::enterRawMode(Output output) {
    if (!inputIsTerminal_ || state.rawMode) {
        return false;
    }
    termios saved{};
    if (tcgetattr(inputFd_, &saved) != 0) {
        return false;
    }
    termios raw = keyInputModes(saved);
    if (output == Output::kAsIs) {
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    }
    state.active = 0;
    state.inputFd = inputFd_;
    state.outputFd = outputFd_;
    state.saved = saved;
    state.rawMode = true;
    state.active = 1;
    installHandlers();
    if (tcsetattr(inputFd_, TCSANOW, &raw) != 0) {
        state.active = 0;
        state.rawMode = false;
        return false;
    }
    return true;
}

void Terminal::enterFullScreen(const TerminalControls& controls) {
    if (!outputIsTerminal_ || state.fullScreen) {
        return;
    }
    state.active = 0;
    state.inputFd = inputFd_;
    state.outputFd = outputFd_;
    state.fullScreen = true;
    state.leaveFullScreen = controls.leaveFullScreen();
    state.active = 1;
    installHandlers();
    write(controls.enterFullScreen());
}

void Terminal::restore() {
    restoreState();
    state.fullScreen = false;
    state.rawMode = false;
}

int Terminal::read(int timeoutMilliseconds) {
    if (bufferStart_ < bufferEnd_) {
        return buffer_[bufferStart_++];
    }
    if (ended_) {
        return kEnd;
    }
    pollfd input{inputFd_, POLLIN, 0};
    int ready = poll(&input, 1, timeoutMilliseconds);
    if (ready < 0) {
        if (errno == EINTR) {
            return kTimedOut;  // a signal (a resize): the caller asks again
        }
        ended_ = true;
        return kEnd;
    }
    if (ready == 0) {
        return kTimedOut;
    }
    ssize_t n;
    do {
        n = ::read(inputFd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        // End of input, or the terminal went away (EIO after a hang-up).
        ended_ = true;
        return kEnd;
    }
    bufferStart_ = 1;
    bufferEnd_ = static_cast<std::size_t>(n);
    return buffer_[0];
}

void Terminal::write(std::string_view bytes) {
    while (!gone_ && !bytes.empty()) {
        ssize_t n = ::write(outputFd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            pollfd output{outputFd_, POLLOUT, 0};
            poll(&output, 1, 100);
            continue;
        }
        if (n <= 0) {
            gone_ = true;  // EIO, EPIPE: nobody is reading any more
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool Terminal::takeResize() {
    if (!state.resized) {
        return false;
    }
    state.resized = 0;
    return true;
}

bool Terminal::localeIsUtf8() {
    // Looks at the environment's locale without leaving it in force.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string previous = current != nullptr ? current : "C";
    bool utf8;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = nl_langinfo(CODESET);
        utf8 = codeset != nullptr && namesUtf8(codeset);
    } else {
        // A locale that is not installed still tells, by its name, what the
        // terminal speaks.
        utf8 = namesUtf8(codesetOf(environmentLocale()));
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    return utf8;
}

}  // namespace qv
