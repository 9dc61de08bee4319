#include "bbshost/HangUp.h"

#include <signal.h>

namespace qv {

namespace {

volatile sig_atomic_t arrived = 0;

void onHangUp(int) {
    arrived = 1;
}

}  // namespace

void noteHangUps() {
    struct sigaction action {};
    action.sa_handler = onHangUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

bool hangUpArrived() {
    return arrived != 0;
}

}  // namespace qv
