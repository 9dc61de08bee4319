#!/bin/sh
# Installs the web caller's packages from the npm registry into
# web/node_modules with "npm ci" (the versions that web/package-lock.json
# pins; no package runs a script of its own), and bundles zmodem.js for the page into web/build/zmodem.js; does
# nothing when both are newer than the lock file.
set -e
web=$(cd "$(dirname "$0")/../web" && pwd)
lock=$web/package-lock.json
installed=$web/node_modules/.package-lock.json
bundle=$web/build/zmodem.js

command -v npm >/dev/null 2>&1 || { echo "web-packages.sh: npm is not installed (make deps installs it)" >&2; exit 1; }
if [ ! -f "$installed" ] || [ "$lock" -nt "$installed" ]; then
  echo "installing the web caller's packages in $web/node_modules"
  (cd "$web" && npm ci --ignore-scripts --no-audit --no-fund)
fi
if [ ! -f "$bundle" ] || [ "$installed" -nt "$bundle" ]; then
  (cd "$web" && npm run --silent build)
fi
