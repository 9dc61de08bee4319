#!/bin/sh
# uninstall.sh MANIFEST [DESTDIR]: removes every file that "cmake --install"
# listed in MANIFEST, under DESTDIR, then, deepest first, each directory that
# install.sh listed beside it (install_directories.txt: those the install
# made) that is left empty; the list keeps those that are not. No other
# directory is removed.
set -e
manifest=$1
destdir=$2
record="$(dirname -- "$manifest")/install_directories.txt"
if [ ! -f "$manifest" ]; then
  echo "uninstall.sh: $manifest not found: nothing was installed from this tree" >&2
  exit 1
fi
# The manifest's last line has no line end.
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] && rm -f -- "$destdir$file"
done < "$manifest"
if [ -f "$record" ]; then
  kept="$record.kept"
  : > "$kept"
  while IFS= read -r dir; do
    [ -n "$dir" ] || continue
    rmdir -- "$dir" 2>/dev/null || true
    if [ -d "$dir" ]; then printf '%s\n' "$dir" >> "$kept"; fi
  done < "$record"
  mv -f -- "$kept" "$record"
fi
echo "removed what $manifest lists under ${destdir:-/}"
