#!/bin/sh
# install_test.sh SOURCE_DIR RELEASE_TREE HAS_EXTENSION HAS_BBSHOST
# Runs make install with DESTDIR into a scratch directory, checks what is
# installed, then make uninstall.
set -u
source_dir=$1
release=$2
has_extension=$3
has_bbshost=$4
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The make of make check must not hand its job slots to this one.
run_make() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$source_dir" --no-print-directory \
    RELEASE="$release" DESTDIR="$scratch/dest" PREFIX=/opt/quorvik "$@"
}

if ! run_make install > "$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: make install"
  exit 1
fi
root="$scratch/dest/opt/quorvik"

programs="qelutil quorvik-console qelview make-sample-board"
[ "$has_bbshost" = 1 ] && programs="$programs bbshost"
for program in $programs; do
  binary="$root/bin/$program"
  if [ ! -x "$binary" ]; then
    fail "$binary is not installed"
    continue
  fi
  version=$(env -u PROBOARD "$binary" --version 2>&1) || fail "$program --version exits with $?"
  case "$version" in
    *"$program"*) ;;
    *) fail "$program --version says: $version" ;;
  esac
  # A release build: no sanitizer run-time among the libraries it needs.
  if readelf -d "$binary" | grep NEEDED | grep -q -e asan -e ubsan; then
    fail "$program is built with sanitizers"
  fi
done

for page in "$source_dir"/man/*.1; do
  [ -f "$root/share/man/man1/$(basename "$page")" ] || fail "man page $(basename "$page") missing"
done
[ -f "$root/share/quorvik/sample-board/board.txt" ] || fail "the sample board's sources are missing"
if [ "$has_extension" = 1 ] && [ ! -f "$root/lib/quorvik/quorvik.so" ]; then
  fail "lib/quorvik/quorvik.so is not installed"
fi

# The systemd units, naming the installed programs, and sound to systemd
# itself where systemd-analyze can run here (checked with the staged tree in
# place of the prefix).
units="$root/lib/systemd/system"
for unit in quorvik.socket quorvik@.service; do
  [ -f "$units/$unit" ] || fail "$units/$unit is not installed"
done
grep -q "^ExecStart=/opt/quorvik/bin/bbshost .*--node auto.* /opt/quorvik/lib/quorvik/quorvik.so$" \
  "$units/quorvik@.service" || fail "quorvik@.service does not start the installed bbshost"
if systemd-analyze --version > /dev/null 2>&1; then
  mkdir "$scratch/units"
  for unit in quorvik.socket quorvik@.service; do
    sed "s|/opt/quorvik|$root|g" "$units/$unit" > "$scratch/units/$unit"
  done
  # The manual page the units name is looked for where it was installed.
  man_check=--man=yes
  command -v man > /dev/null 2>&1 || man_check=--man=no
  if ! MANPATH="$root/share/man" systemd-analyze verify "$man_check" \
       "$scratch/units/quorvik.socket" "$scratch/units/quorvik@.service" \
       > "$scratch/verify.log" 2>&1 || [ -s "$scratch/verify.log" ]; then
    cat "$scratch/verify.log"
    fail "systemd-analyze verify of the units"
  fi
else
  echo "systemd-analyze cannot run here: the units are not verified"
fi

# The installed programs work together: a sample board built and indexed.
if "$root/bin/make-sample-board" "$root/share/quorvik/sample-board" "$scratch/bbs" &&
   PROBOARD="$scratch/bbs" DOSDRIVE_C="$scratch/bbs" "$root/bin/qelutil" TF > /dev/null 2>&1; then
  [ -f "$scratch/bbs/TOPFILES.IDX" ] || fail "qelutil TF wrote no index"
else
  fail "the installed make-sample-board and qelutil TF"
fi

if ! run_make uninstall > "$scratch/uninstall.log" 2>&1; then
  cat "$scratch/uninstall.log"
  fail "make uninstall"
fi
left=$(find "$scratch/dest" -type f)
[ -z "$left" ] || fail "left after make uninstall: $left"
[ -d "$root/share/quorvik" ] && fail "share/quorvik is left after make uninstall"

[ "$failures" -eq 0 ] && echo "installed, ran and uninstalled: $programs"
exit "$failures"
