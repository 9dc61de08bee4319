#!/bin/sh
# uninstall.sh MANIFEST [DESTDIR]: removes every file that "cmake --install"
# listed in MANIFEST, under DESTDIR, then the directories of our own that
# are left empty (lib/quorvik, share/quorvik); the shared ones (bin, man1)
# stay.
set -e
manifest=$1
destdir=$2
if [ ! -f "$manifest" ]; then
  echo "uninstall.sh: $manifest not found: nothing was installed from this tree" >&2
  exit 1
fi
# The manifest's last line has no line end.
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] && rm -f -- "$destdir$file"
done < "$manifest"
while IFS= read -r file || [ -n "$file" ]; do
  dir=$(dirname -- "$destdir$file")
  # Climb out of our own directories while they are empty.
  while case "$dir" in */quorvik|*/quorvik/*) true ;; *) false ;; esac; do
    rmdir -- "$dir" 2>/dev/null || break
    dir=$(dirname -- "$dir")
  done
done < "$manifest"
echo "removed what $manifest lists under ${destdir:-/}"
