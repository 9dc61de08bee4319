#!/bin/sh
# run.sh BUILD_DIR: the module's start-up with a TOPFILES.IDX of 100 000
# entries (load, first screen, Esc and clean-up, through the console binding
# without a terminal) against reading the same file once.
build=${1:-build-bench}
exec "$build/bin/bench-module-startup" 100000 15
