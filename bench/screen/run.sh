#!/bin/sh
# run.sh BUILD_DIR [BEFORE_BIN_DIR]: the redraw key's wait over a door's TCP
# socket on the sample board (bench-screen-redraw), and the caller's bytes
# for each step of a browse, bbshost beside ncurses and the lower bound
# (bench-screen); with BEFORE_BIN_DIR another build's bbshost beside them.
set -e
build=$(cd "${1:-build-bench}" && pwd)
board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
"$build/bin/make-sample-board" "$(dirname "$0")/../../samples/board" "$board" > /dev/null
(cd / && DOSDRIVE_C="$board" PROBOARD="$board" "$build/bin/qelutil" TF > /dev/null)
(cd / && DOSDRIVE_C="$board" PROBOARD="$board" "$build/bin/qelutil" LI ENGLISH > /dev/null)
DOSDRIVE_C="$board" "$build/bin/bench-screen-redraw" "$build/bin" "$board" $2
"$build/bin/bench-screen" "$build/bin" $2
