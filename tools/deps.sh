#!/bin/sh
# Installs, with apt-get, whatever the build and the tests need that is
# missing; does nothing when all is there. "deps.sh bench" adds what the
# benchmarks need, "deps.sh fuzz" what the fuzz targets need.
set -e
need="cmake g++ make libgtest-dev libgmock-dev libncurses-dev ncurses-base tmux libtelnet-dev inetutils-telnet socat valgrind"
# The transfer programs of downloads, and a telnet caller that receives
# with them (zssh's ztelnet).
need="$need lrzsz zssh"
# systemd-socket-activate and systemd-analyze, for the tests of the units.
need="$need systemd"
[ "$1" = bench ] && need="$need libvterm-dev pkg-config"
[ "$1" = fuzz ] && need="$need clang libclang-rt-14-dev"
missing=""
for p in $need; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q $missing
