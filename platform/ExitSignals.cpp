#include "platform/ExitSignals.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

namespace qv {

namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Written only outside the handlers; the handler looks at the path only
// while the armed flag is set, which is cleared before the path changes and
// set after. The string is built before it is armed, so the handler merely
// reads its characters.
std::string removalPath;
volatile sig_atomic_t removalArmed = 0;
void (*volatile restorer)() = nullptr;

void onExitSignal(int signalNumber) {
    const int savedErrno = errno;
    if (removalArmed) {
        removalArmed = 0;
        ::unlink(removalPath.c_str());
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
        if (previous.sa_handler != SIG_IGN)
            sigaction(signalNumber, &action, nullptr);
    }
    ::signal(SIGPIPE, SIG_IGN);
}

void setExitRestorer(void (*restore)()) {
    restorer = restore;
}

void removeOnExitSignal(const std::string& linuxPath) {
    removalArmed = 0;
    removalPath = linuxPath;
    installExitSignalHandlers();
    removalArmed = 1;
}

void forgetRemovalOnExit() {
    removalArmed = 0;
}

}  // namespace qv
