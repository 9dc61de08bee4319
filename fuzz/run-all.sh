#!/bin/sh
# run-all.sh BUILD SECONDS [JOBS]: builds the sample board in BUILD with its
# own tools, writes the seeds (fuzz-seeds), then runs every fuzz_* target of
# BUILD/bin for SECONDS seconds, JOBS at a time (default: all at once). Each
# target keeps its corpus in BUILD/corpus/<target> (so a later run goes on
# from there), its log in BUILD/fuzz-logs/<target>.log, and what it finds in
# BUILD/findings/. Prints each target's executions per second and coverage;
# ends non-zero when a target found a crash, a leak, a timeout or a report.
set -e
build=${1:-build-fuzz}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/bin"
targets=$(cd "$bin" && ls fuzz_* | sed 's/^fuzz_//')
jobs=${3:-$(echo "$targets" | wc -l)}

sh "$here/../samples/make-sample.sh" "$build" >/dev/null 2>&1
mkdir -p "$build/corpus" "$build/fuzz-logs" "$build/findings"
"$bin/fuzz-seeds" "$build/sample-bbs" "$build/corpus"

echo "$targets" | xargs -P "$jobs" -I{} sh -c '
  mkdir -p "$1/corpus/$2"
  "$1/bin/fuzz_$2" -max_total_time="$3" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$1/findings/$2-" \
    "$1/corpus/$2" >"$1/fuzz-logs/$2.log" 2>&1 || echo "fuzz_$2: FOUND something, see $1/fuzz-logs/$2.log"
' sh "$build" {} "$seconds"

status=0
printf '%-22s %12s %10s %8s %8s\n' target executions exec/s cov ft
for t in $targets; do
  log="$build/fuzz-logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-22s %12s %10s %8s %8s\n' "$t" "${runs:--}" "${rate:--}" "${cov:--}" "${ft:--}"
  if grep -q -E 'ERROR: libFuzzer|ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error|SUMMARY: ' "$log"; then
    status=1
  fi
done
exit $status
