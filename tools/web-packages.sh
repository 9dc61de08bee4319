#!/bin/sh
# Installs the web caller's packages from the npm registry into
# web/node_modules with "npm ci" (the versions that web/package-lock.json
# pins; no package runs a script of its own), bundles zmodem.js, and makes
# web/build/ the page as it is served: the files that the page loads and no
# other (the bridge serves that directory alone, so neither node_modules/
# nor the sources around the page reach a caller). Copies only what is
# newer, and removes from web/build/ whatever the page no longer loads.
set -e
web=$(cd "$(dirname "$0")/../web" && pwd)
lock=$web/package-lock.json
installed=$web/node_modules/.package-lock.json
page=$web/build
bundle=$page/zmodem.js

# What the page loads: index.html and what it names, the modules of the page
# and what they import, the worker and what it imports (zmodem.js is the
# bundle, made in place).
sources="index.html caller.js board-link.js cursor-while-drawing.js output-boundaries.js
pc-terminal.js save-file.js transfer-line.js zmodem-worker.js zmodem-fast-receive.js
node_modules/@xterm/xterm/lib/xterm.mjs node_modules/@xterm/xterm/css/xterm.css
node_modules/@fontsource/dejavu-mono/files/dejavu-mono-latin-400-normal.woff2"

fail() {
  echo "web-packages.sh: $*" >&2
  exit 1
}

command -v npm >/dev/null 2>&1 || fail "npm is not installed (make deps installs it)"
if [ ! -f "$installed" ] || [ "$lock" -nt "$installed" ]; then
  echo "installing the web caller's packages in $web/node_modules"
  (cd "$web" && npm ci --ignore-scripts --no-audit --no-fund)
fi
mkdir -p "$page" || fail "$page: cannot make the page's directory"
if [ ! -f "$bundle" ] || [ "$installed" -nt "$bundle" ]; then
  (cd "$web" && npm run --silent build)
fi

served="zmodem.js"
for source in $sources; do
  name=${source##*/}
  served="$served $name"
  [ -f "$web/$source" ] || fail "$web/$source: no such file"
  if [ ! -f "$page/$name" ] || [ "$web/$source" -nt "$page/$name" ]; then
    cp "$web/$source" "$page/$name" || fail "$page/$name: cannot copy $web/$source there"
  fi
done
for file in "$page"/* "$page"/.[!.]*; do
  [ -e "$file" ] || [ -L "$file" ] || continue
  case " $served " in
    *" ${file##*/} "*) [ -f "$file" ] && [ ! -L "$file" ] && continue ;;
  esac
  rm -rf "$file" || fail "$file: cannot remove it from the page's directory"
done
