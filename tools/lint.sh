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
# Only the project's own sources; the header filter of .clang-tidy keeps
# the findings to its headers.
run-clang-tidy -p "$build" -j "$jobs" -quiet "^$here/(base|formats|platform|host|localfiles|hostabi|classlib|config|input|module|console|utility|bindings|bbshost|samples|tests|fuzz|bench)/"
