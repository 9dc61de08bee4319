#!/bin/sh
# Feeds 50 MB of mixed ANSI and AVATAR art through the interpreter and
# through libvterm; prints MB/s of each and their ratio.
build=${1:-build-bench}
exec "$build/bin/console_bench" "${2:-50}"
