#include "bbshost/session/HangUp.h"

#include <errno.h>
#include <signal.h>

namespace qv {

namespace {

volatile sig_atomic_t arrived = 0;

void onHangUp(int signalNumber) {
    if (arrived == 0) {
        arrived = signalNumber;
    }
}

constexpr int kHangUpSignals[] = {SIGHUP, SIGTERM, SIGINT};

}  // namespace

void noteHangUps() {
    struct sigaction action {};
    action.sa_handler = onHangUp;
    sigemptyset(&action.sa_mask);
    // SIGTERM and SIGINT, a BBS or a sysop ending the door, end the session
    // the same way: the extension leaves by its own exit path and removes a
    // list file of a request in progress before the host exits.
    for (int signal : kHangUpSignals) {
        sigaction(signal, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
}

bool hangUpArrived() {
    return arrived != 0;
}

int pollUnlessHungUp(pollfd* fds, nfds_t count, int timeoutMilliseconds) {
    // The signals stay blocked from the look at the flag until ppoll has
    // begun to wait, so that one that comes in between ends the wait instead
    // of being noted while it goes on.
    sigset_t hangUps;
    sigset_t previous;
    sigemptyset(&hangUps);
    for (int signal : kHangUpSignals) {
        sigaddset(&hangUps, signal);
    }
    sigprocmask(SIG_BLOCK, &hangUps, &previous);
    int ready = 0;
    if (!hangUpArrived()) {
        timespec limit{timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1'000'000L};
        ready = ::ppoll(fds, count, timeoutMilliseconds < 0 ? nullptr : &limit, &previous);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return ready < 0 && errno == EINTR ? 0 : ready;
}

int hangUpSignal() {
    return arrived;
}

std::string signalName(int signalNumber) {
    switch (signalNumber) {
        case SIGHUP:
            return "SIGHUP";
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        default:
            return "signal " + std::to_string(signalNumber);
    }
}

}  // namespace qv
