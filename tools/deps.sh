#!/bin/sh
# Installs, with apt-get, whatever the build and the tests need that is
# missing, and the web caller's packages from the npm registry (through
# web-packages.sh); does nothing when all is there. It names what it
# installs before it does. "deps.sh bench" adds what the benchmarks need,
# "deps.sh fuzz" what the fuzz targets need, "deps.sh lint" what make lint
# needs. "deps.sh demo" installs only what make sample and make demo build
# and run (the compiler, CMake, GoogleTest, which the build tree's
# configuration looks for, and terminfo), "deps.sh demo-caller" that and
# what make demo-caller adds (libtelnet, lrzsz for downloads): no browser,
# no valgrind, nothing of npm.
set -e
mode=${1:-}
# What the build tree needs to be configured and the programs to be built.
need="cmake g++ make libgtest-dev libgmock-dev libncurses-dev ncurses-base"
case "$mode" in
  demo) ;;
  demo-caller) need="$need libtelnet-dev lrzsz" ;;
  *)
    need="$need tmux libtelnet-dev inetutils-telnet socat valgrind"
    # The transfer programs of downloads, and a telnet caller that receives
    # with them (zssh's ztelnet).
    need="$need lrzsz zssh"
    # Debian's sshd and ssh for the SSH caller's test, which runs an sshd of
    # its own; the system's ssh service is not enabled nor started.
    need="$need openssh-server openssh-client"
    # systemd-socket-activate and systemd-analyze, for the tests of the units.
    need="$need systemd"
    # The web caller: its bridge (websockify, and systemd-socket-activate of
    # the systemd package) and the browser of its tests.
    need="$need websockify chromium" ;;
esac
[ "$mode" = bench ] && need="$need libvterm-dev pkg-config"
[ "$mode" = fuzz ] && need="$need clang libclang-rt-14-dev"
[ "$mode" = lint ] && need="$need clang clang-tidy libvterm-dev pkg-config"
missing=""
for p in $need; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
web=true
case "$mode" in
  demo | demo-caller) web=false ;;
esac
# Node.js and npm from Debian only where there are none: a Node.js of
# another source brings its own npm.
if $web; then
  command -v npm >/dev/null 2>&1 || missing="$missing nodejs npm"
fi
if [ -n "$missing" ]; then
  echo "installing with apt-get:$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  # Nothing installed here starts a service (invoke-rc.d asks policy-rc.d).
  policy=""
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    policy=/usr/sbin/policy-rc.d
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" > /dev/null
    $SUDO chmod 755 "$policy"
  fi
  $SUDO apt-get install -y -q $missing
  [ -n "$policy" ] && $SUDO rm -f "$policy"
  # Debian's package enables the ssh service; the tests start their own sshd.
  case " $missing " in
    *" openssh-server "*) $SUDO systemctl disable ssh.service ssh.socket > /dev/null 2>&1 || true ;;
  esac
fi
if $web; then
  sh "$(dirname "$0")/web-packages.sh"
fi
