#!/bin/sh
# Runs every benchmark: each bench/<name>/run.sh gets the build directory.
# A benchmark that fails does not stop the others; the run ends naming each
# that failed, with its exit status, and fails itself.
build=${1:-build-bench}
failed=""
for script in "$(dirname "$0")"/*/run.sh; do
  [ -f "$script" ] || continue
  name=$(basename "$(dirname "$script")")
  echo "== $name"
  sh "$script" "$build"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "== $name FAILED (exit status $status)" >&2
    failed="$failed $name"
  fi
done
if [ -n "$failed" ]; then
  echo "bench: these benchmarks failed:$failed" >&2
  exit 1
fi
echo "bench: every benchmark ran"
