#!/bin/sh
# lint.sh BUILD_DIR [JOBS]: clang-tidy, with the checks of .clang-tidy, over
# every source that BUILD_DIR's compile_commands.json names (the programs,
# the tests, the benches and the fuzz targets); fails on any finding.
set -e
build=${1:?usage: lint.sh BUILD_DIR [JOBS]}
jobs=${2:-2}
here=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint.sh: $build/compile_commands.json is missing (configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
  exit 2
fi
# Only the project's own sources and headers: the folders of folders.txt,
# and the tests, fuzz targets and benches that stand above them all.
folders="$(grep '^[a-z]' "$here/folders.txt" | grep -v / | tr '\n' '|')tests|fuzz|bench"
run-clang-tidy -p "$build" -j "$jobs" -quiet -header-filter "/($folders)/" "^$here/($folders)/"
