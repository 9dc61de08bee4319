#!/bin/sh
# make-sample.sh BUILD_DIR: makes the sample board in BUILD_DIR/sample-bbs
# from samples/board (again when a source or the builder is newer than the
# board), then runs qelutil on it, so that TOPFILES.IDX and ENGLISH.PLI are
# the system's own products. The board's CONFIG.PRO names DOS paths on drive
# C:, so the programs run with DOSDRIVE_C set to the board.
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/bin"
board="$build/sample-bbs"

for tool in make-sample-board qelutil; do
  if [ ! -x "$bin/$tool" ]; then
    echo "make-sample.sh: $bin/$tool is not built yet" >&2
    exit 1
  fi
done

if [ ! -f "$board/CONFIG.PRO" ] ||
   [ -n "$(find "$here/board" "$bin/make-sample-board" -newer "$board/CONFIG.PRO" 2>/dev/null)" ]; then
  rm -rf "$board"
  "$bin/make-sample-board" "$here/board" "$board"
fi

# CONFIG.PRO names its directories on drive C:, which is the board itself.
board=$(cd "$board" && pwd)
DOSDRIVE_C="$board" PROBOARD="$board" "$bin/qelutil" TF
DOSDRIVE_C="$board" PROBOARD="$board" "$bin/qelutil" LI ENGLISH
echo "sample board ready in $board (drive C:)"
