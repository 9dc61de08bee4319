#!/bin/sh
# qelutil TF and SM -P on a large board, each beside one pass over the same
# input files (utility_bench_read), best of five runs, and their ratio.
# Usage: run.sh BUILD_DIR (the board is made under TMPDIR, else /tmp)
set -e
build=${1:-build-bench}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/utility_bench_board" "$work"
cp "$work/c/sig/VELLUMAR.SDB" "$work/original.sdb"
export PROBOARD="$work/pb" DOSDRIVE_C="$work/c" LC_ALL=C

# Milliseconds of the fastest of five runs of the command; before each run
# the signature base is put back as it was (and copied to $COPY when set).
best_ms() {
  best=
  for _ in 1 2 3 4 5; do
    cp "$work/original.sdb" "$work/c/sig/VELLUMAR.SDB"
    [ -z "$COPY" ] || cp "$work/original.sdb" "$COPY"
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

compare() {
  label=$1; shift
  mode=$1; shift
  run=$(best_ms "$bin/qelutil" "$@")
  read=$(best_ms "$bin/utility_bench_read" "$mode")
  awk -v l="$label" -v r="$run" -v b="$read" 'BEGIN {
    if (b < 1) b = 1
    printf "%-40s run %6d ms   read once %6d ms   ratio %.2f\n", l, r, b, r / b }'
}

echo "board in $work"
"$bin/qelutil" TF 2>/dev/null | tail -1
compare "TF (500000 file records, 5000 lines)" tf TF
compare "SM -P (200000 signatures, 200000 users)" sm SM -P
# What the file system alone takes to put a new file of the base's size in
# place of the old one, which every pack ends with.
replace=$(COPY="$work/c/sig/COPY.SDB" best_ms mv "$work/c/sig/COPY.SDB" "$work/c/sig/VELLUMAR.SDB")
echo "  of which the file system's replacement of the base (mv over it): $replace ms"
