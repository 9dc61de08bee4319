#!/bin/sh
# uninstall.sh PREFIX [DESTDIR]: removes the install under DESTDIR PREFIX
# that install.sh recorded in PREFIX/share/quorvik/install-record: each file
# of the record, a configuration file only while it is as installed (equal
# to its example beside the launcher), then, deepest first, each directory
# the install made that is left empty. Nothing outside the record is
# removed, and nothing of the record that lies outside the prefix (a
# directory above it only when the install made it). Exit code 1, removing
# nothing, when no install of ours is recorded there.
set -e
prefix=${1%/}
destdir=${2%/}
case "$prefix" in
  /*) ;;
  *) echo "uninstall.sh: PREFIX must be an absolute path, not '$prefix'" >&2; exit 1 ;;
esac
root="$destdir$prefix"
record="$root/share/quorvik/install-record"
example="$root/share/quorvik/door/door.conf.example"
if [ ! -f "$record" ]; then
  echo "uninstall.sh: nothing of Quorvik's is installed under $root (no $record)" >&2
  exit 1
fi

# Whether path lies at or under the prefix; a directory may also be one of
# the prefix's parents.
under_prefix() {
  case "$1" in
    *'/../'* | *'/..' | *'/./'*) return 1 ;;
    "$prefix"/*) return 0 ;;
  esac
  return 1
}
above_prefix() {
  case "$1" in
    *'/../'* | *'/..' | *'/./'*) return 1 ;;
    "$prefix" | /) return 0 ;;
    */) return 1 ;;
  esac
  case "$prefix/" in
    "$1"/*) return 0 ;;
  esac
  return 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/qv-uninstall.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -- "$record" "$work/record"
files=0
while IFS=' ' read -r kind path; do
  case "$kind" in
    file | config) ;;
    *) continue ;;
  esac
  if ! under_prefix "$path"; then
    echo "uninstall.sh: $record: not under $prefix, left alone: $path" >&2
    continue
  fi
  [ -e "$destdir$path" ] || [ -L "$destdir$path" ] || continue
  # The example that configuration files are compared with goes last.
  [ "$destdir$path" != "$example" ] || continue
  if [ "$kind" = config ] && ! cmp -s -- "$destdir$path" "$example"; then
    echo "kept $destdir$path: changed since it was installed" >> "$work/kept"
    continue
  fi
  rm -f -- "$destdir$path"
  files=$((files + 1))
done < "$work/record"
if grep -qxF "file ${example#"$destdir"}" "$work/record" && [ -f "$example" ]; then
  rm -f -- "$example"
  files=$((files + 1))
fi

# Deepest first: a directory sorts after those above it.
grep '^dir ' "$work/record" | LC_ALL=C sort -r > "$work/directories" || true
directories=0
while IFS=' ' read -r kind dir; do
  if ! under_prefix "$dir" && ! above_prefix "$dir"; then
    echo "uninstall.sh: $record: not at or above $prefix, left alone: $dir" >&2
    continue
  fi
  if rmdir -- "$destdir$dir" 2>/dev/null; then
    directories=$((directories + 1))
  fi
done < "$work/directories"

echo "removed the install under $root: $files files, $directories directories"
[ ! -f "$work/kept" ] || cat "$work/kept"
