#!/bin/sh
# include-order.sh [--graph] [SOURCE_DIR]: checks that no source of the
# programs includes a header of a folder above its own, in the order of
# folders.txt (lowest first). Prints each include that runs upward and exits
# 1 when there is one. With --graph it prints instead, for each folder, the
# folders it includes.
#
# The tests, the fuzz targets and the benches stand above everything and may
# include any folder; they are not checked.
set -e
graph=false
if [ "$1" = --graph ]; then
  graph=true
  shift
fi
here=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$here"

# Lowest first. A subfolder listed there is a folder of its own; any other
# subfolder belongs to the nearest listed folder above it.
order=$(grep '^[a-z]' folders.txt)

find $(echo "$order" | tr ' ' '\n' | grep -v / | sort -u) -type f \( -name '*.cpp' -o -name '*.h' \) |
  sort |
  xargs grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  awk -v order="$order" -v graph="$graph" '
    BEGIN {
      n = split(order, folders, /[ \n]+/)
      for (i = 1; i <= n; i++) {
        rank[folders[i]] = i
      }
    }
    # The listed folder that holds path: its longest listed prefix.
    function folderOf(path,    best, f) {
      best = ""
      for (f in rank) {
        if (index(path, f "/") == 1 && length(f) > length(best)) {
          best = f
        }
      }
      return best
    }
    {
      file = $0
      sub(/:.*/, "", file)
      header = $0
      sub(/^[^"]*"/, "", header)
      sub(/".*/, "", header)
      from = folderOf(file)
      to = folderOf(header)
      if (to == "" || to == from) {
        next
      }
      if (graph == "true") {
        uses[from "\t" to] = 1
      } else if (rank[to] > rank[from]) {
        printf "%s includes %s: %s is above %s\n", file, header, to, from
        upward++
      }
    }
    END {
      if (graph == "true") {
        for (i = 1; i <= n; i++) {
          line = ""
          for (j = 1; j <= n; j++) {
            if ((folders[i] "\t" folders[j]) in uses) {
              line = line " " folders[j]
            }
          }
          printf "%s ->%s\n", folders[i], line
        }
      }
      exit upward > 0
    }'
