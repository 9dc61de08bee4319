#!/bin/sh
# memcheck-test.sh LOGDIR COMMAND...: runs COMMAND (a test program under
# valgrind, writing its reports to LOGDIR/<pid>.log) with QV_MEMCHECK_LOGS
# set to LOGDIR, so that the programs it starts through their memcheck
# wrappers report there too. Fails with COMMAND's status, or when any report
# holds an error (valgrind marks each with "memcheck-error"; its warnings are
# no errors).
logs=$1
shift
rm -rf "$logs"
mkdir -p "$logs"
QV_MEMCHECK_LOGS=$logs
export QV_MEMCHECK_LOGS
"$@"
status=$?
for log in "$logs"/*.log; do
  if grep -q memcheck-error "$log" 2>/dev/null; then
    echo "memcheck: errors in $log:" >&2
    cat "$log" >&2
    status=1
  fi
done
exit $status
