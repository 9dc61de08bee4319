# make install of a release build into scratch directories, as a sysop
# meets it: the installed programs run, the man pages and the extension are
# in place, the door's configuration is the sysop's from the first install
# on, and make uninstall takes away exactly the install it names (a prefix,
# a DESTDIR), with the directories it made.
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

install_or_stop() {
  if ! run_make install "$@" > "$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    echo "FAIL: make install $*"
    exit 1
  fi
}

# Every file and directory under a directory, one a line, sorted.
tree_of() {
  (cd "$1" && find . | LC_ALL=C sort)
}

root="$scratch/dest/opt/quorvik"
conf="$root/etc/quorvik/door.conf"
# A directory that was there before: it stays, empty as it is, and so do
# those above it.
mkdir -p "$root/share/man"
install_or_stop
# The sysop's board in the door's configuration; the second install finds
# the directories of the first, still knows that they are its own, and
# leaves the configuration as the sysop made it.
[ -f "$conf" ] || fail "$conf is not installed"
cmp -s "$conf" "$source_dir/dist/door/door.conf" || fail "$conf is not the example"
printf 'QUORVIK_BOARD=%s\nDOSDRIVE_C=%s\nQUORVIK_LOG=%s\n' \
  "$scratch/bbs" "$scratch/bbs" "$scratch/door.log" >> "$conf"
cp "$conf" "$scratch/door.conf.edited"
install_or_stop
cmp -s "$conf" "$scratch/door.conf.edited" || fail "the second install replaced $conf"
grep -q "Kept: $conf" "$scratch/install.log" || fail "the second install does not say it kept $conf"
cmp -s "$root/share/quorvik/door/door.conf.example" "$source_dir/dist/door/door.conf" ||
  fail "the example configuration beside the launcher is not the current one"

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
door="$root/share/quorvik/door/quorvik-door"
if [ -x "$door" ]; then
  # Without its drop file it says how it is called.
  "$door" > /dev/null 2>&1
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

# The door runs with the edited configuration: its board, its log; the
# options before the drop file reach bbshost (the node wins over the drop
# file's 5, the menu log is the host's). Comm type 0: the caller is standard
# input and output, who presses Esc.
printf '0\r\n0\r\n38400\r\nExample BBS\r\n1\r\nAnn Smith\r\nann\r\n10\r\n30\r\n1\r\n5\r\n' \
  > "$scratch/DOOR32.SYS"
(printf '\033'; sleep 1) | env -u QUORVIK_BOARD -u DOSDRIVE_C -u PROBOARD \
  "$door" --node 2 --menu-log "$scratch/menu.log" "$scratch/DOOR32.SYS" > "$scratch/door.out" 2>&1
status=$?
[ "$status" -eq 0 ] || { cat "$scratch/door.out"; fail "the door exits with $status"; }
grep -qx "session end: node 2, user ann, terminal ANSI, extension returned" "$scratch/door.log" ||
  fail "the door's system log, from its configuration: $(cat "$scratch/door.log" 2>&1)"
grep -qx "5 QVLOGO" "$scratch/menu.log" || fail "the door's --menu-log: $(cat "$scratch/menu.log" 2>&1)"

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
# The configuration that the sysop changed stays, and the uninstall says so.
grep -q "kept $conf" "$scratch/uninstall.log" || fail "make uninstall does not say it kept $conf"
left=$(find "$scratch/dest" -type f)
[ "$left" = "$conf" ] || fail "left after make uninstall: $left (expected $conf)"
rm "$conf"
rmdir "$root/etc/quorvik" "$root/etc"
# Only the directories that were there before are left.
left=$(cd "$scratch/dest" && find . -type d | LC_ALL=C sort | tr '\n' ' ')
expected=". ./opt ./opt/quorvik ./opt/quorvik/share ./opt/quorvik/share/man "
[ "$left" = "$expected" ] || fail "directories after make uninstall: $left (expected $expected)"

# Two installs side by side, each made from nothing: one under a prefix of
# its own, one staged in a DESTDIR under /usr/local. Each uninstall takes
# its own install, directories made above the prefix and the DESTDIR itself
# included, and not a file of the other; a second time, it says that
# nothing is installed there.
prefix="$scratch/own/quorvik"
stage="$scratch/stage"
install_or_stop PREFIX="$prefix" DESTDIR=
install_or_stop PREFIX=/usr/local DESTDIR="$stage"
tree_of "$stage" > "$scratch/stage.before"
grep -q "/bin/qelutil$" "$scratch/stage.before" || fail "nothing installed in $stage"
run_make uninstall PREFIX="$prefix" DESTDIR= > "$scratch/uninstall.log" 2>&1 ||
  { cat "$scratch/uninstall.log"; fail "make uninstall PREFIX=$prefix"; }
[ ! -e "$scratch/own" ] || fail "left after make uninstall PREFIX=$prefix: $(tree_of "$scratch/own" | tr '\n' ' ')"
tree_of "$stage" | cmp -s - "$scratch/stage.before" ||
  fail "make uninstall PREFIX=$prefix changed $stage"
if run_make uninstall PREFIX="$prefix" DESTDIR= > "$scratch/uninstall.log" 2>&1; then
  fail "make uninstall of what is no longer there succeeds"
fi
grep -q "nothing of Quorvik's is installed under $prefix" "$scratch/uninstall.log" ||
  fail "make uninstall of what is no longer there says: $(cat "$scratch/uninstall.log")"
run_make uninstall PREFIX=/usr/local DESTDIR="$stage" > "$scratch/uninstall.log" 2>&1 ||
  { cat "$scratch/uninstall.log"; fail "make uninstall DESTDIR=$stage"; }
[ ! -e "$stage" ] || fail "left after make uninstall DESTDIR=$stage: $(tree_of "$stage" | tr '\n' ' ')"

[ "$failures" -eq 0 ] && echo "installed, ran and uninstalled: $programs"
exit "$failures"
