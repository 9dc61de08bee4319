#!/bin/sh
# web-caller.sh [-a ADDRESS] [-p PORT] [-b BRIDGE_PORT] [-w DIR] [-- COMMAND...]
#
# Lets callers in from a web browser. websockify serves the page in DIR on
# ADDRESS:PORT (default 127.0.0.1:8023) and bridges each WebSocket
# connection to 127.0.0.1:BRIDGE_PORT (default PORT + 1), where
# systemd-socket-activate starts COMMAND (bbshost, its options and the
# extension) for that connection alone, with the connection as its standard
# input and output: a plain binary stream, no telnet. websockify runs with
# the proxy loop of web-bridge.py, which stops reading the session while
# the caller has not taken what it sent, so that a caller who never reads
# meets the host's write limit. Every session gets the DOSDRIVE_A to
# DOSDRIVE_Z and PROBOARD variables of this environment, and
# BBSHOST_CALLER=web; its standard error
# and the listeners' messages go to this script's, among them one line
# "Child PID died with code N" for each session that ended.
#
# In the source tree (tools/web-caller.sh) DIR is web/build, the page as
# "make web" makes it, and COMMAND is required. Installed (PREFIX/bin/
# quorvik-web) DIR is PREFIX/share/quorvik/web, and without a COMMAND the
# installed bbshost runs the installed extension on the board of PROBOARD:
# bbshost --utf8 --node auto --idle 300 PREFIX/lib/quorvik/quorvik.so.
#
# Runs until SIGINT (Ctrl-C) or SIGTERM, then stops both listeners and every
# session they started, and ends with 0; ends with 1 when a listener could
# not start or ended by itself, with 2 on a wrong command line.
set -u

here=$(cd "$(dirname "$0")" && pwd)
address=127.0.0.1
port=8023
bridge=
if [ -f "$here/web-bridge.py" ]; then
  web=$here/../web/build
  proxy=$here/web-bridge.py
  installed=
else
  installed=$(cd "$here/.." && pwd)
  web=$installed/share/quorvik/web
  proxy=$installed/share/quorvik/web-bridge.py
fi

usage() {
  echo "usage: ${0##*/} [-a ADDRESS] [-p PORT] [-b BRIDGE_PORT] [-w DIR] [-- COMMAND...]" >&2
  exit 2
}

fail() {
  echo "${0##*/}: $*" >&2
  exit 1
}

while getopts a:p:b:w: option; do
  case $option in
    a) address=$OPTARG ;;
    p) port=$OPTARG ;;
    b) bridge=$OPTARG ;;
    w) web=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  [ -n "$installed" ] || usage
  set -- "$installed/bin/bbshost" --utf8 --node auto --idle 300 "$installed/lib/quorvik/quorvik.so"
fi
case $port in '' | *[!0-9]*) usage ;; esac
[ -n "$bridge" ] || bridge=$((port + 1))
case $bridge in '' | *[!0-9]*) usage ;; esac

for program in websockify systemd-socket-activate prlimit; do
  command -v "$program" >/dev/null 2>&1 || fail "$program is not installed (Debian's websockify, systemd and util-linux; make deps installs them)"
done
# websockify's own interpreter, which has its modules.
python=$(sed -n '1s/^#! *//p' "$(command -v websockify)")
[ -n "$python" ] || fail "$(command -v websockify): no interpreter named on its first line"
[ -f "$proxy" ] || fail "$proxy: no such file"
[ -f "$web/index.html" ] || fail "$web/index.html: no such file (make web makes the page)"

# The board's variables, by name: systemd-socket-activate takes their values
# from its own environment.
for letter in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do
  eval "[ -n \"\${DOSDRIVE_$letter+set}\" ]" && set -- -E "DOSDRIVE_$letter" "$@"
done
[ -n "${PROBOARD+set}" ] && set -- -E PROBOARD "$@"

# Each listener in a process group of its own (setsid keeps the process it
# starts), so that stopping the group stops the sessions it started too.
# BBSHOST_CALLER=web tells each session that its caller came by the web
# page (for the advice after a download that no receiver took).
setsid systemd-socket-activate --listen="127.0.0.1:$bridge" --accept --inetd -E BBSHOST_CALLER=web "$@" &
sessions=$!
# websockify keeps a WebSocket frame whole until its last byte has come, so
# a caller who announces a frame of a gigabyte could take the machine's
# memory through it. Its process for each connection (a fork of the one
# started here) gets 32 MB of address space beyond what the interpreter
# with websockify's modules takes: past that, that process fails and its
# session ends as a lost carrier; no other caller notices.
loaded=$($python -c 'from websockify import websocketproxy
for line in open("/proc/self/status"):
    if line.startswith("VmSize:"): print(line.split()[1])') ||
  fail "$python cannot load websockify's modules"
cap=$(( (loaded + 32768) * 1024 ))
setsid prlimit --as="$cap" $python "$proxy" --web "$web" "$address:$port" "127.0.0.1:$bridge" &
server=$!

stop() {
  trap - INT TERM
  kill -TERM "-$server" "-$sessions" 2>/dev/null
  wait
  exit "$1"
}
trap 'stop 0' INT TERM

running() {
  kill -0 "$sessions" 2>/dev/null && kill -0 "$server" 2>/dev/null
}

# A listener that cannot have its port ends at once.
sleep 0.5 & wait $!
running || { echo "${0##*/}: a listener did not start (its message is above)" >&2; stop 1; }
case $address in *:*) shown="[$address]" ;; *) shown=$address ;; esac
echo "web caller: open http://$shown:$port/ in a browser; Ctrl-C stops it"

while running; do
  sleep 1 & wait $!
done
echo "${0##*/}: a listener ended by itself (its message is above)" >&2
stop 1
