#!/bin/sh
# run.sh BUILD_DIR: the processor time of a 10-second idle caller's session
# under bbshost, on the sample board, against cat waiting on an idle line.
set -e
build=$(cd "${1:-build-bench}" && pwd)
board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
"$build/bin/make-sample-board" "$(dirname "$0")/../../samples/board" "$board" > /dev/null
# The board's CONFIG.PRO names its directories on drive C:, the board itself,
# for qelutil and for the host the bench starts.
DOSDRIVE_C=$board
export DOSDRIVE_C
(cd / && PROBOARD="$board" "$build/bin/qelutil" TF > /dev/null)
"$build/bin/bench-bbshost-idle" "$build/bin" "$board" 10
