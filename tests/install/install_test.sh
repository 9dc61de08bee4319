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

root="$scratch/dest/opt/quorvik"
# A directory that was there before: it stays, empty as it is, and so do
# those above it.
mkdir -p "$root/share/man"
# Twice: the second install finds the directories of the first and still
# knows that they are its own.
for round in 1 2; do
  if ! run_make install > "$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    echo "FAIL: make install ($round)"
    exit 1
  fi
done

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
if [ -x "$root/share/quorvik/door/quorvik-door" ]; then
  # Without its drop file it says how it is called.
  "$root/share/quorvik/door/quorvik-door" > /dev/null 2>&1
  [ $? -eq 2 ] || fail "quorvik-door without a drop file does not exit with 2"
else
  fail "the door's launcher is missing"
fi
[ -f "$root/share/quorvik/door/DOOR32.SYS" ] || fail "the example drop file is missing"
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
  # The manual page that the units name (man:bbshost(1)) is found by man on
  # the install's own manual path: given as MANPATH, or found from the
  # prefix's bin/ on PATH, as man-db does.
  man_check=--man=yes
  command -v man > /dev/null 2>&1 || man_check=--man=no
  for way in "MANPATH=$root/share/man:" "PATH=$root/bin:$PATH"; do
    if ! env -u MANPATH "$way" systemd-analyze verify "$man_check" \
         "$scratch/units/quorvik.socket" "$scratch/units/quorvik@.service" \
         > "$scratch/verify.log" 2>&1 || [ -s "$scratch/verify.log" ]; then
      cat "$scratch/verify.log"
      fail "systemd-analyze verify of the units with ${way%%=*} of the install"
    fi
  done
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

# The web caller: the page's files alone, as make web made them, and the
# bridge's command, run on the board just made with the installed programs.
page="$root/share/quorvik/web"
if [ -f "$page/index.html" ]; then
  installed_page=$(cd "$page" && find . | LC_ALL=C sort | tr '\n' ' ')
  made_page=$(cd "$source_dir/web/build" && find . | LC_ALL=C sort | tr '\n' ' ')
  [ "$installed_page" = "$made_page" ] ||
    fail "the installed page holds $installed_page where make web made $made_page"
else
  fail "$page/index.html is not installed"
fi
[ -f "$root/share/quorvik/web-bridge.py" ] || fail "the bridge's proxy loop is not installed"
if [ ! -x "$root/bin/quorvik-web" ]; then
  fail "bin/quorvik-web is not installed"
elif [ "$has_bbshost" != 1 ] || [ "$has_extension" != 1 ]; then
  echo "no bbshost or extension in this build: the installed web caller is not run"
elif ! command -v websockify > /dev/null 2>&1 || ! command -v systemd-socket-activate > /dev/null 2>&1 ||
     ! command -v node > /dev/null 2>&1 || [ ! -d "$source_dir/web/node_modules/ws" ]; then
  echo "websockify, systemd-socket-activate, node or web/node_modules is missing: the installed web caller is not run"
else
  node "$source_dir/tests/install/web_caller_check.mjs" "$root/bin/quorvik-web" "$scratch/bbs" \
    "$source_dir/web/node_modules/ws" || fail "the installed web caller on the installed board"
fi

if ! run_make uninstall > "$scratch/uninstall.log" 2>&1; then
  cat "$scratch/uninstall.log"
  fail "make uninstall"
fi
left=$(find "$scratch/dest" -type f)
[ -z "$left" ] || fail "left after make uninstall: $left"
# Only the directories that were there before are left.
left=$(cd "$scratch/dest" && find . -type d | LC_ALL=C sort | tr '\n' ' ')
expected=". ./opt ./opt/quorvik ./opt/quorvik/share ./opt/quorvik/share/man "
[ "$left" = "$expected" ] || fail "directories after make uninstall: $left (expected $expected)"

# A prefix that the install made goes too; what is above it stays.
run_make install DESTDIR="$scratch/fresh" > "$scratch/install.log" 2>&1 || fail "make install (fresh)"
run_make uninstall DESTDIR="$scratch/fresh" > "$scratch/uninstall.log" 2>&1 ||
  fail "make uninstall (fresh)"
left=$(cd "$scratch/fresh" && find . | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = ". ./opt " ] || fail "left after make uninstall of a fresh prefix: $left"

[ "$failures" -eq 0 ] && echo "installed, ran and uninstalled: $programs"
exit "$failures"
