#!/bin/sh
# deps_test.sh SOURCE_DIR: what tools/deps.sh would install on a machine
# that has nothing, for each mode of the demos and for the whole build, with
# dpkg-query, apt-get, sudo and npm replaced by stand-ins that record their
# calls in one log: the demos install only what they build and run, and
# each run names what it installs before apt-get runs.
set -u
source_dir=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-deps.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir "$scratch/bin"
# Only the tools the script needs, so that no npm is found.
for tool in sh grep id dirname; do
  ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done
# Nothing is installed; apt-get's calls go to the log of the run.
printf '#!/bin/sh\nexit 1\n' > "$scratch/bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*"\n' > "$scratch/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' > "$scratch/bin/sudo"
chmod +x "$scratch/bin/dpkg-query" "$scratch/bin/apt-get" "$scratch/bin/sudo"

# Runs deps.sh in a mode, its output and apt-get's in order in the log;
# prints the packages that apt-get is asked to install, one a line.
installed_by() {
  PATH="$scratch/bin" sh "$source_dir/tools/deps.sh" "$@" > "$scratch/log" 2>&1
  status=$?
  sed -n 's/^apt-get install -y -q //p' "$scratch/log" | tr ' ' '\n' | grep . | LC_ALL=C sort
}

for mode in demo demo-caller; do
  installed_by "$mode" > "$scratch/packages"
  packages=$(tr '\n' ' ' < "$scratch/packages")
  case "$mode" in
    demo) expected="cmake g++ libgmock-dev libgtest-dev libncurses-dev make ncurses-base " ;;
    demo-caller) expected="cmake g++ libgmock-dev libgtest-dev libncurses-dev libtelnet-dev lrzsz make ncurses-base " ;;
  esac
  [ "$packages" = "$expected" ] || fail "deps.sh $mode installs: $packages (expected $expected)"
  [ "$status" -eq 0 ] || fail "deps.sh $mode exits with $status: $(cat "$scratch/log")"
  # The line that names the packages comes before apt-get runs.
  said=$(grep -n '^installing with apt-get: ' "$scratch/log" | cut -d: -f1)
  ran=$(grep -n '^apt-get install' "$scratch/log" | cut -d: -f1)
  [ -n "$said" ] && [ -n "$ran" ] && [ "$said" -lt "$ran" ] ||
    fail "deps.sh $mode does not name what it installs before apt-get: $(cat "$scratch/log")"
done

# The whole build still gets the browser, valgrind and Node.js with npm.
packages=$(installed_by | tr '\n' ' ')
for package in chromium valgrind websockify lrzsz nodejs npm; do
  case " $packages" in
    *" $package "*) ;;
    *) fail "deps.sh without a mode does not install $package: $packages" ;;
  esac
done

[ "$failures" -eq 0 ] && echo "the demos install only what they run"
exit "$failures"
