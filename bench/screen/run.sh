#!/bin/sh
# run.sh BUILD_DIR [BEFORE_BIN_DIR]: the caller's bytes for each step of a
# browse, bbshost beside ncurses and the lower bound (bench-screen).
set -e
build=$(cd "${1:-build-bench}" && pwd)
"$build/bin/bench-screen" "$build/bin" $2
