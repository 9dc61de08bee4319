#!/bin/sh
# install.sh RELEASE_TREE PREFIX [DESTDIR]: installs the release tree under
# DESTDIR PREFIX with "cmake --install", and records what the install put
# there in the install's own record, inside the prefix
# (PREFIX/share/quorvik/install-record), so that uninstall.sh PREFIX
# [DESTDIR] removes that install and nothing else.
#
# The record holds one entry a line, its kind, a space and a path as under
# DESTDIR (the prefix's own paths, DESTDIR not included):
#   file PATH     a file the install put there
#   config PATH   a file of the sysop's settings that the install put where
#                 there was none (removed by uninstall.sh only unchanged)
#   dir PATH      a directory that the install made, the prefix and those
#                 above it included (DESTDIR's own too, as "/" and below)
# An install over an earlier one keeps the earlier entries that still stand.
set -e
release=$1
prefix=${2%/}
destdir=${3%/}
case "$prefix" in
  /*) ;;
  *) echo "install.sh: PREFIX must be an absolute path, not '$prefix'" >&2; exit 1 ;;
esac
root="$destdir$prefix"
record_name=share/quorvik/install-record
record="$root/$record_name"
# The sysop's settings: installed only where there is none, never replaced.
config_files="etc/quorvik/door.conf"

stage=$(mktemp -d "${TMPDIR:-/tmp}/qv-stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
entries="$stage/entries"
: > "$entries"

# What the install puts in place: an install into a stage.
DESTDIR="$stage/root" cmake --install "$release" --prefix "$prefix" > /dev/null
(cd "$stage/root" && find ".$prefix" ! -type d) | while IFS= read -r file; do
  file=${file#.}
  kind=file
  for config in $config_files; do
    if [ "$file" = "$prefix/$config" ]; then
      kind=config
      # The sysop's file, there before: not ours.
      [ -e "$destdir$file" ] || [ -L "$destdir$file" ] && kind=""
    fi
  done
  [ -z "$kind" ] || printf '%s %s\n' "$kind" "$file" >> "$entries"
done
printf 'file %s\n' "$prefix/$record_name" >> "$entries"

# The directories the install makes: those of the stage at or under the
# prefix, and the prefix's own parents, that are not there yet.
(cd "$stage/root" && find ".$prefix" -type d) | while IFS= read -r dir; do
  dir=${dir#.}
  [ -d "$destdir$dir" ] || printf 'dir %s\n' "$dir" >> "$entries"
done
above=$prefix
while [ -n "$above" ]; do
  above=${above%/*}
  [ -n "$destdir" ] || [ -n "$above" ] || break
  [ -d "$destdir${above:-/}" ] || printf 'dir %s\n' "${above:-/}" >> "$entries"
done

# The entries of an earlier install here that still stand.
if [ -f "$record" ]; then
  while IFS=' ' read -r kind path; do
    case "$kind" in
      file | config) [ -e "$destdir$path" ] || [ -L "$destdir$path" ] || continue ;;
      dir) [ -d "$destdir$path" ] || continue ;;
      *) continue ;;
    esac
    printf '%s %s\n' "$kind" "$path" >> "$entries"
  done < "$record"
fi

DESTDIR="$destdir" cmake --install "$release" --prefix "$prefix"

# Written in full beside it and renamed over it: an old record or a new
# one, never half of one.
LC_ALL=C sort -u "$entries" > "$record.new"
mv -f -- "$record.new" "$record"
echo "installed under $root; what it put there is listed in $record"
