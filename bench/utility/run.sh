#!/bin/sh
# qelutil TF and SM -P at 1, 2 and 4 times the benchmark board's sizes, and LI
# at 1, 2, 4 and 8 times the benchmark language file, each
# beside its floor (a plain read(2) of the same files), medians and ratios.
# Usage: run.sh BUILD_DIR [RUNS] (the boards are made under TMPDIR, else /tmp)
set -e
build=${1:-build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/utility_bench_run" "$build/bin" "$work" ${2:+"$2"}
