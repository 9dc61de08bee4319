#!/bin/sh
# run.sh BUILD_DIR: the processor time of a 10-second idle caller's session
# under bbshost, on the sample board, against cat waiting on an idle line.
set -e
build=$(cd "${1:-build-bench}" && pwd)
board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
"$build/bin/make-sample-board" "$(dirname "$0")/../../samples/board" "$board" > /dev/null
# Drive C: of the sample board's CONFIG.PRO is the board, for qelutil and
# the host.
export DOSDRIVE_C="$board"
(cd / && PROBOARD="$board" "$build/bin/qelutil" TF > /dev/null)
"$build/bin/bench-bbshost-idle" "$build/bin" "$board" 10
