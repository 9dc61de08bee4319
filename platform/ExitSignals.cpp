#include "platform/ExitSignals.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <array>

namespace qv {

namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// One registered file. The path is written only outside the handlers and
// only while the slot is not armed; the handler reads the characters of an
// armed slot alone, and a path is complete before its slot is armed.
struct Removal {
    std::string path;
    volatile sig_atomic_t armed = 0;
};

std::array<Removal, kRemovalsOnExit> removals;
void (*volatile restorer)() = nullptr;

void onExitSignal(int signalNumber) {
    const int savedErrno = errno;
    for (Removal& removal : removals) {
        if (removal.armed) {
            removal.armed = 0;
            ::unlink(removal.path.c_str());
        }
    }
    if (void (*restore)() = restorer) {
        restore();
    }
    // Let the signal do what it would have done without us.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    errno = savedErrno;
}

}  // namespace

void installExitSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kExitSignals) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    for (int signalNumber : kExitSignals) {
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) {
            sigaction(signalNumber, &action, nullptr);
        }
    }
    ::signal(SIGPIPE, SIG_IGN);
}

void setExitRestorer(void (*restore)()) {
    restorer = restore;
}

bool removeOnExitSignal(const std::string& linuxPath) {
    for (Removal& removal : removals) {
        if (!removal.armed) {
            removal.path = linuxPath;
            installExitSignalHandlers();
            removal.armed = 1;
            return true;
        }
    }
    return false;
}

void forgetRemovalOnExit(const std::string& linuxPath) {
    for (Removal& removal : removals) {
        if (removal.armed && removal.path == linuxPath) {
            removal.armed = 0;
            return;
        }
    }
}

}  // namespace qv
