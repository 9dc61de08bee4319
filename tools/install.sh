#!/bin/sh
# install.sh RELEASE_TREE PREFIX [DESTDIR]: installs the release tree under
# DESTDIR PREFIX with "cmake --install" (which lists the files it put there
# in RELEASE_TREE/install_manifest.txt), and lists in
# RELEASE_TREE/install_directories.txt the directories at or under DESTDIR
# PREFIX that did not exist before, so that uninstall.sh can remove those,
# once empty, and no other. A directory that an earlier install under the
# same root listed, and that uninstall.sh has not removed, stays listed.
set -e
release=$1
prefix=$2
destdir=$3
root="$destdir$prefix"
record="$release/install_directories.txt"
stage=$(mktemp -d "${TMPDIR:-/tmp}/qv-stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT

# The directories the install makes: those of an install into a stage.
DESTDIR="$stage/root" cmake --install "$release" --prefix "$prefix" > /dev/null
made="$stage/directories"
: > "$made"
(cd "$stage/root" && find ".$prefix" -type d) | while IFS= read -r dir; do
  dir="$destdir${dir#.}"
  if [ ! -d "$dir" ]; then printf '%s\n' "$dir" >> "$made"; fi
done
if [ -f "$record" ]; then
  while IFS= read -r dir; do
    case "$dir" in
      "$root" | "$root"/*)
        if [ -d "$dir" ]; then printf '%s\n' "$dir" >> "$made"; fi ;;
    esac
  done < "$record"
fi
# Deepest first: a directory sorts before the directories in it.
LC_ALL=C sort -r -u "$made" > "$record"

DESTDIR="$destdir" cmake --install "$release" --prefix "$prefix"
