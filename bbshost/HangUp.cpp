#include "bbshost/HangUp.h"

#include <signal.h>

#include <initializer_list>

namespace qv {

namespace {

volatile sig_atomic_t arrived = 0;

void onHangUp(int signalNumber) {
    if (arrived == 0) {
        arrived = signalNumber;
    }
}

}  // namespace

void noteHangUps() {
    struct sigaction action {};
    action.sa_handler = onHangUp;
    sigemptyset(&action.sa_mask);
    // SIGTERM and SIGINT, a BBS or a sysop ending the door, end the session
    // the same way: the extension leaves by its own exit path and removes a
    // list file of a request in progress before the host exits.
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
}

bool hangUpArrived() {
    return arrived != 0;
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
