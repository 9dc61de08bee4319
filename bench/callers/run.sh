#!/bin/sh
# run.sh BUILD_DIR [CALLERS] [IDLE_SECONDS] [THINK_MS] [BIN_DIR [--old-host]]:
# 500 callers at once on the sample board behind systemd-socket-activate,
# idle for 10 seconds, then each moving, tagging, turning a page, pressing g
# and leaving, with up to 500 ms between keys (0: all keys at the same
# moment); against cat behind the same listener. BIN_DIR (default
# BUILD_DIR/bin) may name another build's programs, a host from before the
# node options with --old-host, for a comparison.
set -e
build=$(cd "${1:-build-bench}" && pwd)
callers=${2:-500}
idle=${3:-10}
think=${4:-500}
bin=${5:-$build/bin}
board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
"$build/bin/make-sample-board" "$(dirname "$0")/../../samples/board" "$board" > /dev/null
(cd / && PROBOARD="$board" DOSDRIVE_C="$board" "$build/bin/qelutil" TF > /dev/null 2>&1)
# No file areas: a g is recorded, not sent (no caller here runs rz).
rm -f "$board/file-areas"
"$build/bin/bench-callers" "$bin" "$board" "$callers" "$idle" "$think" $6
