#!/bin/sh
# run.sh BUILD_DIR: the module's start-up with a TOPFILES.IDX of 100 000
# entries (load, first screen, Esc and clean-up, through the console binding
# without a terminal) against reading the same file once; then g on the
# sample board with 0 to 20 000 other files in its system directory.
set -e
build=$(cd "${1:-build-bench}" && pwd)
"$build/bin/bench-module-startup" 100000 15
board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
"$build/bin/make-sample-board" "$(dirname "$0")/../../samples/board" "$board" > /dev/null
(cd / && PROBOARD="$board" DOSDRIVE_C="$board" "$build/bin/qelutil" TF > /dev/null 2>&1)
"$build/bin/bench-module-g" "$board" 400
