#!/bin/sh
# run.sh BUILD_DIR: a 10 MB Zmodem download over a loopback TCP socket, nine
# times each, taking turns: sz started directly on the socket; the host's
# transfer runner handing the socket over, and relaying telnet (the
# receiving side then runs a telnet client relay too); bbshost as a door on
# the socket (telnet), and with the socket as its standard input and output,
# timed from the caller's Enter (the caller starts rz when the sender's
# first header arrives, through a relay of its own, as a terminal program).
build=${1:-build-bench}
exec "$build/bin/bench-transfer" 10485760 9
