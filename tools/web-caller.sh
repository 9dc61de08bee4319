#!/bin/sh
# web-caller.sh [-a ADDRESS] [-p PORT] [-b BRIDGE_PORT] [-w DIR] -- COMMAND...
#
# Lets callers in from a web browser. websockify serves the page in DIR
# (default: web/ of this source tree) on ADDRESS:PORT (default
# 127.0.0.1:8023) and bridges each WebSocket connection to
# 127.0.0.1:BRIDGE_PORT (default PORT + 1), where systemd-socket-activate
# starts COMMAND (bbshost, its options and the extension) for that
# connection alone, with the connection as its standard input and output: a
# plain binary stream, no telnet. Every session gets the DOSDRIVE_A to
# DOSDRIVE_Z and PROBOARD variables of this environment, and
# BBSHOST_CALLER=web; its standard error and the listeners' messages go to
# this script's, among them one line "Child PID died with code N" for each
# session that ended.
#
# Runs until SIGINT (Ctrl-C) or SIGTERM, then stops both listeners and every
# session they started, and ends with 0; ends with 1 when a listener could
# not start or ended by itself, with 2 on a wrong command line.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
address=127.0.0.1
port=8023
bridge=
web=$here/web

usage() {
  echo "usage: web-caller.sh [-a ADDRESS] [-p PORT] [-b BRIDGE_PORT] [-w DIR] -- COMMAND..." >&2
  exit 2
}

fail() {
  echo "web-caller.sh: $*" >&2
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
[ $# -ge 1 ] || usage
case $port in '' | *[!0-9]*) usage ;; esac
[ -n "$bridge" ] || bridge=$((port + 1))
case $bridge in '' | *[!0-9]*) usage ;; esac

for program in websockify systemd-socket-activate; do
  command -v "$program" >/dev/null 2>&1 || fail "$program is not installed (make deps installs it)"
done
[ -f "$web/index.html" ] || fail "$web/index.html: no such file"
[ -d "$web/node_modules/@xterm/xterm" ] || fail "$web/node_modules: the page's packages are not installed (make web installs them)"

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
setsid websockify --web "$web" "$address:$port" "127.0.0.1:$bridge" &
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
running || { echo "web-caller.sh: a listener did not start (its message is above)" >&2; stop 1; }
case $address in *:*) shown="[$address]" ;; *) shown=$address ;; esac
echo "web caller: open http://$shown:$port/ in a browser; Ctrl-C stops it"

while running; do
  sleep 1 & wait $!
done
echo "web-caller.sh: a listener ended by itself (its message is above)" >&2
stop 1
