#!/bin/sh
# door_launcher_test.sh SOURCE_DIR: the door's launcher, with a stand-in for
# bbshost that prints its arguments and the drives it is given: the
# settings come from the configuration file (named by --config or
# QUORVIK_DOOR_CONFIG), the environment wins over the file, the file's
# values are taken as they stand and never run, the options before the drop
# file reach bbshost after the launcher's own, and a bad file or command
# line is a message with exit code 2.
set -u
door="$1/dist/door/quorvik-door"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-door.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

host="$scratch/bbshost"
printf '#!/bin/sh\nfor a; do echo "arg $a"; done\nenv | grep "^DOSDRIVE_" | sort\n' > "$host"
chmod +x "$host"
conf="$scratch/door.conf"
cat > "$conf" <<CONF
# the board
QUORVIK_BOARD=/bbs/old
QUORVIK_BOARD=/bbs/my board
DOSDRIVE_D=/srv/\$(touch $scratch/ran)
QUORVIK_BBSHOST=$host
QUORVIK_EXTENSION=/opt/q/quorvik.so
CONF

# Runs the launcher with the environment's assignments before "--" and its
# arguments after; its output and exit code in out and status.
run() {
  assignments=""
  while [ "$1" != -- ]; do
    assignments="$assignments $1"
    shift
  done
  shift
  # The assignments hold no spaces.
  # shellcheck disable=SC2086
  env -u QUORVIK_BOARD -u QUORVIK_DOOR_CONFIG -u DOSDRIVE_C -u DOSDRIVE_D $assignments \
    sh "$door" "$@" > "$scratch/out" 2>&1
  status=$?
}
expect_out() {
  [ "$(cat "$scratch/out")" = "$1" ] || fail "$2: got
$(cat "$scratch/out")
expected
$1"
}

run -- --config "$conf" --node 2 --utf8 DOOR32.SYS
[ "$status" -eq 0 ] || fail "a run with the file exits with $status"
expect_out "arg --dropfile
arg DOOR32.SYS
arg --sysdir
arg /bbs/my board
arg --system-log
arg /bbs/my board/quorvik.log
arg --node
arg 2
arg --utf8
arg /opt/q/quorvik.so
DOSDRIVE_C=/bbs/my board
DOSDRIVE_D=/srv/\$(touch $scratch/ran)" "the file's settings, a later line winning, and the options after them"
[ ! -e "$scratch/ran" ] || fail "a value of the file was run"

run QUORVIK_DOOR_CONFIG="$conf" QUORVIK_BOARD=/bbs/env DOSDRIVE_D=/d -- DOOR32.SYS
expect_out "arg --dropfile
arg DOOR32.SYS
arg --sysdir
arg /bbs/env
arg --system-log
arg /bbs/env/quorvik.log
arg /opt/q/quorvik.so
DOSDRIVE_C=/bbs/env
DOSDRIVE_D=/d" "QUORVIK_DOOR_CONFIG's file, the environment winning over it"

printf 'QUORVIK_BOARD=/b\nFOO=1\n' > "$scratch/unknown.conf"
printf 'QUORVIK_BOARD /b\n' > "$scratch/noequals.conf"
while IFS='|' read -r arguments message; do
  # shellcheck disable=SC2086
  run QUORVIK_BBSHOST="$host" -- $arguments
  [ "$status" -eq 2 ] || fail "quorvik-door $arguments exits with $status"
  expect_out "$message" "quorvik-door $arguments"
done <<CASES
|usage: quorvik-door [--config FILE] [BBSHOST_OPTION ...] DOOR32.SYS
--config|usage: quorvik-door [--config FILE] [BBSHOST_OPTION ...] DOOR32.SYS
--node 2 --utf8|usage: quorvik-door [--config FILE] [BBSHOST_OPTION ...] DOOR32.SYS
--config $scratch/unknown.conf DOOR32.SYS|quorvik-door: $scratch/unknown.conf:2: not a setting of the door: FOO
--config $scratch/noequals.conf DOOR32.SYS|quorvik-door: $scratch/noequals.conf:1: not NAME=VALUE: QUORVIK_BOARD /b
--config $scratch/none.conf DOOR32.SYS|quorvik-door: $scratch/none.conf: No such file or directory
CASES
run QUORVIK_BBSHOST="$scratch/none" -- DOOR32.SYS
[ "$status" -eq 2 ] || fail "a launcher without its host exits with $status"
expect_out "quorvik-door: $scratch/none: no such program (QUORVIK_BBSHOST)" "a launcher without its host"

[ "$failures" -eq 0 ] && echo "the door's launcher takes its settings and passes its options"
exit "$failures"
