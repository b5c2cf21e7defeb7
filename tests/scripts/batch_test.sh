#!/usr/bin/env bash
# Batch conversion, run the way the README shows it.
# Usage: batch_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source=$2
test_name=batch_test
. "$source/tests/shell_test_lib.sh"

# A tree of four records: two good, one with a bad field, one missing a component.
example=$source/examples/willow-creek
mkdir -p "$scratch/data/north" "$scratch/data/south" "$scratch/data/bad" "$scratch/data/short"
for record in north/89146 south/89146; do
  for c in 360 090 UP; do cp "$example/89146-$c.txt" "$scratch/data/$record-$c.txt"; done
done
for c in 360 090 UP; do
  sed '40s/^ ..../ X.../' "$example/89146-$c.txt" >"$scratch/data/bad/s1-$c.txt"
done
cp "$example/89146-360.txt" "$scratch/data/short/s2-360.txt"
cp "$example/89146-090.txt" "$scratch/data/short/s2-090.txt"

# The folder script: one line per record, failures shown and in the status.
status=0
out=$(cd "$scratch" && CDMG2CSV=$program "$source/scripts/convert-records" data -360.txt -090.txt -UP.txt) ||
  status=$?
expected="FAILED  data/bad/s1  fmt: read unexpected character
ok      data/north/89146  13192 rows
FAILED  data/short/s2  open: No such file or directory
ok      data/south/89146  13192 rows"
[ "$out" = "$expected" ] || fail "convert-records printed:
$out"
[ "$status" = 1 ] || fail "convert-records exited with $status, not 1"
cmp "$scratch/data/north/89146.csv" "$source/tests/data/willow-creek.csv"
cmp "$scratch/data/south/89146.csv" "$source/tests/data/willow-creek.csv"
[ ! -e "$scratch/data/bad/s1.csv" ] || fail "a failed record left a table"

# The README's xargs line: every record converted, a failure in the status.
rm "$scratch"/data/*/*.csv
status=0
(cd "$scratch" && PATH=$(dirname "$program"):$PATH &&
  find data -name '*-360.txt' -print0 | xargs -0 -n1 -P4 sh -c \
    'r=${1%-360.txt}; printf "%s\n" "$r-360.txt" "$r-090.txt" "$r-UP.txt" "$r.csv" | cdmg2csv >/dev/null 2>&1 || { echo "failed: $r" >&2; exit 1; }' _) \
  2>"$scratch/xargs.err" || status=$?
[ "$status" = 123 ] || fail "xargs exited with $status, not 123"
# (The shell may also say "Aborted" for each failed run.)
[ "$(grep '^failed' "$scratch/xargs.err" | sort)" = "failed: data/bad/s1
failed: data/short/s2" ] || fail "xargs reported: $(cat "$scratch/xargs.err")"
cmp "$scratch/data/north/89146.csv" "$source/tests/data/willow-creek.csv"
cmp "$scratch/data/south/89146.csv" "$source/tests/data/willow-creek.csv"
echo "batch_test: convert-records and the README's xargs line convert every record and report failures"
