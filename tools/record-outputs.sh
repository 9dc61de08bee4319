#!/bin/sh
# record-outputs.sh BIN_DIR SOURCE_DIR OUT_DIR: runs the programs of BIN_DIR
# on a sample board made from SOURCE_DIR/samples/board and records what they
# produce in OUT_DIR: qelutil's files, output and exit codes,
# quorvik-console's scripted screens, bbshost sessions over a pipe, telnet
# and a door's socket for each terminal kind (the bytes the caller receives,
# the menu log, the system log with its times masked) and qelview's cells
# of the display files. Two builds of the same sources, or a build before
# and after a change that must not change behaviour, give the same OUT_DIR
# (diff -r). The keys are fed with pauses, so that each screen is sent
# before the next key comes; a run takes about a minute.
set -e
[ "$#" -eq 3 ] || { echo "usage: record-outputs.sh BIN_DIR SOURCE_DIR OUT_DIR" >&2; exit 2; }
bin=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
out=$3
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
# One fixed board path, so that paths in messages and logs are the same in
# every run.
work=/tmp/quorvik-record-outputs
board=$work/board
rm -rf "$work"
mkdir -p "$work"
export LC_ALL=C.UTF-8
unset LANG
export TZ=UTC

fresh_board() {
  rm -rf "$board"
  "$bin/make-sample-board" "$src/samples/board" "$board" >/dev/null
  export DOSDRIVE_C="$board" PROBOARD="$board"
}

# run NAME COMMAND...: stdout, stderr and the exit code of COMMAND in
# OUT_DIR/NAME.{out,err,rc}.
run() {
  name=$1
  shift
  set +e
  "$@" >"$out/$name.out" 2>"$out/$name.err" </dev/null
  echo $? >"$out/$name.rc"
  set -e
}

# keep NAME FILE...: copies of FILE (as NAME.basename).
keep() {
  kept=$1
  shift
  for f in "$@"; do
    if [ -e "$f" ]; then cp "$f" "$out/$kept.$(basename "$f")"; else echo missing >"$out/$kept.$(basename "$f").missing"; fi
  done
}

# keys SPEC...: the bytes of each SPEC with a pause before it. "esc" is Esc
# alone, "enter" CR, "up"/"down" the ANSI cursor keys, "wait" two seconds more; anything else is sent
# as it stands.
keys() {
  sleep 1
  for k in "$@"; do
    case $k in
      esc) printf '\033' ;;
      enter) printf '\r' ;;
      down) printf '\033[B' ;;
      up) printf '\033[A' ;;
      pgdn) printf '\033[6~' ;;
      wait) sleep 2 ;;
      *) printf '%s' "$k" ;;
    esac
    sleep 0.4
  done
  sleep 1
}

mask_times() {
  sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/HH:MM:SS/g; s/[0-9]{4}-[0-9]{2}-[0-9]{2}/YYYY-MM-DD/g; s/[0-9]{2}-[A-Za-z]{3}-[0-9]{2}/DD-MON-YY/g'
}

# --- qelutil ---------------------------------------------------------------
fresh_board
run qelutil-usage "$bin/qelutil"
run qelutil-help "$bin/qelutil" --help
run qelutil-unknown "$bin/qelutil" XX
run qelutil-tf "$bin/qelutil" TF
keep tf "$board/TXTFILES/TOPFILES.IDX"
run qelutil-li "$bin/qelutil" LI ENGLISH
keep li "$board/ENGLISH.PLI"
run qelutil-li-missing "$bin/qelutil" LI NOSUCH ENGLISH
run qelutil-sm-help "$bin/qelutil" SM ?
run qelutil-sm-p "$bin/qelutil" SM -P
keep sm-p "$board/SIGS/VELLUMAR.SDB"
run qelutil-sm-s "$bin/qelutil" SM -S
keep sm-s "$board/CONFIG.PRO"
run qelutil-sm-u "$bin/qelutil" SM -U
keep sm-u "$board/CONFIG.PRO"
mv "$board/TXTFILES/TOPFILES.ASC" "$work/TOPFILES.ASC"
run qelutil-tf-missing "$bin/qelutil" TF
mv "$work/TOPFILES.ASC" "$board/TXTFILES/TOPFILES.ASC"
rm -f "$board/FILESIDX.PB"
run qelutil-tf-noindex "$bin/qelutil" TF
run qelutil-noenv env -u PROBOARD "$bin/qelutil" TF

# --- qelview ---------------------------------------------------------------
fresh_board
"$bin/qelutil" TF >/dev/null
"$bin/qelutil" LI ENGLISH >/dev/null
# The golden display files of the tests too, copied so that their path is
# the same in every run.
mkdir -p "$work/display"
cp "$src/tests/console/golden/BANNER.ANS.txt" "$src/tests/console/golden/MENU.AVT.txt" "$work/display/"
for f in "$board/TXTFILES/QVLOGO.ANS" "$work/display/BANNER.ANS.txt" "$work/display/MENU.AVT.txt"; do
  n=$(basename "$f")
  run "qelview-cells-$n" "$bin/qelview" --cells "$f"
  run "qelview-text-$n" "$bin/qelview" --text "$f"
  run "qelview-sauce-$n" "$bin/qelview" --sauce "$f"
done

# --- quorvik-console, scripted ------------------------------------------
console() {
  name=$1
  shift
  set +e
  printf '%s' "$SCRIPT" | "$bin/quorvik-console" "$@" >"$out/console-$name.out" 2>"$out/console-$name.err"
  echo $? >"$out/console-$name.rc"
  set -e
  for f in "$board"/TXTFILES/TOPFILES.[0-9]* "$board"/TOPFILES.[0-9]*; do
    [ -e "$f" ] && cp "$f" "$out/console-$name.$(basename "$f")" && rm -f "$f"
  done
  return 0
}
SCRIPT=$(printf '22 2 \r6 s4rg d8 \033')
console browse-utf8 --utf8
console browse-cp437 --cp437
SCRIPT=$(printf '\033[B\033[B \033[6~g\033')
console cursor-keys --utf8

# --- bbshost ---------------------------------------------------------------
# session NAME KEYS -- OPTIONS...: one caller on a pipe.
session() {
  name=$1
  shift
  ks=""
  while [ "$1" != "--" ]; do ks="$ks $1"; shift; done
  shift
  rm -f "$work/menu.log" "$work/system.log"
  set +e
  # shellcheck disable=SC2086
  keys $ks | "$bin/bbshost" --sysdir "$board" --menu-log "$work/menu.log" \
    --system-log "$work/system.log" "$@" "$bin/quorvik.so" \
    >"$out/host-$name.bytes" 2>"$out/host-$name.err"
  echo $? >"$out/host-$name.rc"
  set -e
  keep "host-$name" "$work/menu.log"
  if [ -e "$work/system.log" ]; then mask_times <"$work/system.log" >"$out/host-$name.system.log"; fi
  for f in "$board"/TOPFILES.[0-9]* "$board"/TXTFILES/TOPFILES.[0-9]*; do
    [ -e "$f" ] && cp "$f" "$out/host-$name.$(basename "$f")" && rm -f "$f"
  done
  return 0
}

# The downloads go to a program that names the files it is given, so that
# nothing waits for a receiver.
fresh_board
"$bin/qelutil" TF >/dev/null
"$bin/qelutil" LI ENGLISH >/dev/null
printf '#!/bin/sh\nfor f; do echo "sent $(basename "$f")"; done\n' >"$work/send-names"
chmod +x "$work/send-names"
send="--protocol Z --protocol-command Z=$work/send-names --receiver-wait 0"
browse="2 2 space 2 space down space enter s r 6 4 space g d 8 up esc"
for kind in ansi avatar avatar+ tty; do
  # shellcheck disable=SC2086
  session "plain-$kind" $browse -- --terminal "$kind" $send
  # shellcheck disable=SC2086
  session "utf8-$kind" $browse -- --terminal "$kind" --utf8 $send
  # shellcheck disable=SC2086
  session "telnet-$kind" $browse -- --terminal "$kind" --telnet --utf8 $send
done
# shellcheck disable=SC2086
session plain-node7 space g esc -- --node 7 $send
# No protocol key: the module asks; no file areas: requests only recorded.
: >"$work/no-areas"
session noprotocol space g esc -- --file-areas "$work/no-areas"
# sz with no receiver on the line: given up after a second.
session no-receiver enter wait x esc -- --protocol Z --receiver-wait 1
# Display files of the board, and a language that is not there.
session language 2 esc -- --language NOSUCH
session bad-option -- --terminal vt52
# The sysop's key file: keys from it beside the caller's.
printf '2\n' >"$work/local.keys"
session local-keys 2 esc -- --local "$work/local.keys"

# A door: a DOOR32.SYS for the local terminal, and one for a socket that
# socat hands over as descriptor 0.
cat >"$work/door-local.sys" <<EOF
0
0
38400
Example BBS 1.0
42
Ann Smith
ann
50
60
2
3
EOF
# shellcheck disable=SC2086
session door-local 2 space g esc -- --dropfile "$work/door-local.sys" $send
port=$((20000 + $$ % 20000))
cat >"$work/door-socket.sys" <<EOF
2
0
38400
Example BBS 1.0
42
Ann Smith
ann
50
60
1
4
EOF
rm -f "$work/menu.log" "$work/system.log"
socat TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr \
  EXEC:"$bin/bbshost --dropfile $work/door-socket.sys --sysdir $board --menu-log $work/menu.log --system-log $work/system.log $send $bin/quorvik.so",nofork \
  2>"$out/door-socket.err" &
listener=$!
sleep 0.5
set +e
keys 2 space enter g esc | socat - TCP:127.0.0.1:$port >"$out/door-socket.bytes" 2>>"$out/door-socket.err"
set -e
wait $listener || true
keep door-socket "$work/menu.log"
mask_times <"$work/system.log" >"$out/door-socket.system.log"

rm -rf "$work"
echo "recorded in $out"
