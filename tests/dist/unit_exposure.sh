#!/bin/sh
# unit_exposure.sh UNIT_DIR: systemd-analyze's offline rating of the
# service unit, with an installed prefix's paths in place, is 2.0 or less
# (OK). Exit code 77 (skipped) where systemd-analyze cannot run.
set -u
units=$1
if ! systemd-analyze --version > /dev/null 2>&1; then
  echo "systemd-analyze cannot run here: the unit is not rated"
  exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-unit.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
sed 's|@CMAKE_INSTALL_PREFIX@|/opt/quorvik|g' "$units/quorvik@.service" > "$scratch/quorvik@.service" || exit 1
# --threshold is ten times the rating: above 20 fails.
systemd-analyze security --offline=yes --threshold=20 "$scratch/quorvik@.service" > "$scratch/rating.txt" 2>&1
status=$?
grep "Overall exposure level" "$scratch/rating.txt" || cat "$scratch/rating.txt"
if [ "$status" -ne 0 ]; then
  grep "✗" "$scratch/rating.txt"
  echo "FAIL: quorvik@.service is rated above 2.0"
  exit 1
fi
