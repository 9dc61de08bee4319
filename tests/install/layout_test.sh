#!/bin/sh
# layout_test.sh SOURCE_DIR: the layout of doc/hacking.md follows
# folders.txt: its table names the source folders in their order, and the
# row of a folder names the subfolders that folders.txt lists, in their
# order too.
set -u
source_dir=$1
readme="$source_dir/doc/hacking.md"
order="$source_dir/folders.txt"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The table's rows ("| `name/` | ..."), between "## Layout" and the next
# section.
rows=$(sed -n '/^## Layout$/,/^## /p' "$readme" | grep '^| `[^`]*/` |')
[ -n "$rows" ] || fail "doc/hacking.md has no layout table under \"## Layout\""

# The source folders as the table names them, in its order.
listed=$(grep '^[a-z]' "$order" | grep -v /)
named=$(echo "$rows" | sed 's/^| `\([^`]*\)\/` |.*/\1/' | grep -Fx "$listed")
if [ "$named" != "$listed" ]; then
  fail "doc/hacking.md's layout names the source folders as $(echo $named), folders.txt as $(echo $listed)"
fi

# Each listed subfolder in its parent's row, in the order of folders.txt.
for parent in $(grep '^[a-z][^/]*/' "$order" | sed 's|/.*||' | uniq); do
  row=$(echo "$rows" | grep "^| \`$parent/\` |")
  subfolders=$(grep "^$parent/" "$order" | sed "s|^$parent/||")
  mentioned=$(echo "$row" | grep -o '`[^`/]*/`' | tr -d '`/' | grep -Fx "$subfolders")
  if [ "$mentioned" != "$subfolders" ]; then
    fail "doc/hacking.md's row of $parent/ names $(echo $mentioned), folders.txt $(echo $subfolders)"
  fi
done

[ "$failures" -eq 0 ] && echo "doc/hacking.md's layout follows folders.txt"
exit "$failures"
