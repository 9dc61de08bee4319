#!/bin/sh
# run.sh BUILD_DIR: a 10 MB Zmodem download over a loopback TCP socket, nine
# times each, taking turns: sz started directly on the socket, the host's transfer runner
# handing the socket over, and the runner relaying telnet (the receiving
# side then runs a telnet client relay too).
build=${1:-build-bench}
exec "$build/bin/bench-transfer" 10485760 9
