#!/bin/sh
# run.sh BUILD_DIR: the web caller in headless Chromium on the sample board:
# the first screen after opening the page, and a 10 MB download in the
# browser side by side with sz to rz over loopback, five runs each, taking
# turns (WebBench.mjs says how each is timed).
build=${1:-build-bench}
exec node "$(dirname "$0")/WebBench.mjs" "$build" 5
