#!/bin/sh
# docs_test.sh SOURCE_DIR BIN_DIR: the README, the manuals of doc/ and the
# man pages say what the programs do: bbshost(1) names every option of
# "bbshost --help" and no other, every page carries the release that the
# programs print, every example that starts bbshost on a board maps drive
# C:, the sysop's manual's qelview --sauce example finds a SAUCE record in
# the sample board, and every file of doc/ that the README names is there.
set -u
source_dir=$1
bin=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qv-docs.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
readme="$source_dir/README.md"
manuals="$readme $source_dir/doc/sysop.md $source_dir/doc/hacking.md"
page="$source_dir/man/bbshost.1"

# The options of --help, and those of the page's OPTIONS section (".TP"
# then ".B --name" or ".BI --name ARG").
"$bin/bbshost" --help | grep -o '^  --[a-z0-9-]*' | sed 's/^ *//' | LC_ALL=C sort -u \
  > "$scratch/help"
sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | grep -A1 '^\.TP' | sed -n 's/^\.BI\{0,1\} "*\(\\-\\-[a-z0-9\\-]*\).*/\1/p' |
  sed 's/\\-/-/g' | LC_ALL=C sort -u > "$scratch/page"
if ! cmp -s "$scratch/help" "$scratch/page"; then
  fail "bbshost --help and bbshost(1) differ (< help, > page): $(diff "$scratch/help" "$scratch/page" | grep '^[<>]' | tr '\n' ' ')"
fi

# One date and one release on every page, the release the programs print.
release=$("$bin/bbshost" --version | sed 's/^bbshost //')
for man in "$source_dir"/man/*.1; do
  th=$(grep '^\.TH ' "$man" | sed 's/^\.TH [^ ]* 1 //')
  [ "$th" = "\"2026\" \"Quorvik $release\" \"User Commands\"" ] ||
    fail "$(basename "$man"): .TH ... $th (expected \"2026\" \"Quorvik $release\" \"User Commands\")"
done

# Each indented block of the README and the manuals that starts bbshost
# sets DOSDRIVE_C.
awk '
  /^    / { block = block $0 "\n"; next }
  { if (block ~ /bin\/bbshost (bbshost )?--/ && block !~ /DOSDRIVE_C=/) printf "%s--\n", block; block = "" }
' $manuals > "$scratch/blocks"
[ ! -s "$scratch/blocks" ] || fail "README and doc/ examples start bbshost without DOSDRIVE_C: $(cat "$scratch/blocks")"
sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$page" | grep 'bbshost \\-\\-' | grep -v DOSDRIVE_C > "$scratch/lines"
[ ! -s "$scratch/lines" ] || fail "bbshost(1) examples start bbshost without DOSDRIVE_C: $(cat "$scratch/lines")"

# The sysop's manual's SAUCE example, on a sample board in build/sample-bbs.
example=$(grep -ho 'qelview --sauce build/sample-bbs/[^ ]*' $manuals | head -n 1)
if [ -z "$example" ]; then
  fail "the README and doc/ have no qelview --sauce example on the sample board"
else
  mkdir "$scratch/build"
  "$bin/make-sample-board" "$source_dir/samples/board" "$scratch/build/sample-bbs" > /dev/null ||
    fail "make-sample-board"
  (cd "$scratch" && eval "\"\$bin\"/$example") > "$scratch/sauce" 2>&1 ||
    fail "$example: $(cat "$scratch/sauce")"
fi

# The files of doc/ that the README points to: the manuals and the picture.
for named in $(grep -o 'doc/[A-Za-z0-9._-]*' "$readme" | sort -u); do
  [ -f "$source_dir/$named" ] || fail "the README names $named, which is not there"
done

[ "$failures" -eq 0 ] && echo "the README, doc/ and the man pages agree with the programs"
exit "$failures"
