#!/bin/sh
# Runs every benchmark: each bench/<name>/run.sh gets the build directory.
build=${1:-build-bench}
status=0
for script in "$(dirname "$0")"/*/run.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$(dirname "$script")")"
  sh "$script" "$build" || status=1
done
exit $status
