#!/bin/sh
# run.sh BUILD_DIR [BIN_DIR]: the hostile callers against bbshost of BIN_DIR
# (default: the build's), about two minutes against a host that holds.
build=${1:-build-bench}
exec "$build/bin/bench-hostile" ${2:+"$2"}
