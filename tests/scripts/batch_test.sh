#!/usr/bin/env bash
# Batch conversion, run the way the README shows it, and the folder script's
# refusals.
# Usage: batch_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source=$2
test_name=batch_test
. "$source/tests/shell_test_lib.sh"
convert_records=$source/scripts/convert-records
golden=$source/tests/data/willow-creek.csv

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

# Runs convert-records in the scratch folder; sets $out, $err and $status.
run() {
  status=0
  out=$(cd "$scratch" && "$@" 2>"$scratch/stderr") || status=$?
  err=$(cat "$scratch/stderr")
}

expect() {  # status, stdout, stderr
  [ "$status" = "$1" ] || fail "$case: exit status $status, not $1 (stderr: $err)"
  [ "$out" = "$2" ] || fail "$case: printed
$out"
  [ "$err" = "$3" ] || fail "$case: said on stderr
$err"
}

# One line per record, failures with the file they concern, and the status.
# The program is given by a relative path.
mkdir "$scratch/bin"
ln -s "$program" "$scratch/bin/cdmg2csv"
case="four records"
run env CDMG2CSV=bin/cdmg2csv "$convert_records" data -360.txt -090.txt -UP.txt
expect 1 "FAILED  data/bad/s1  s1-360.txt: fmt: read unexpected character
ok      data/north/89146  13192 rows
FAILED  data/short/s2  s2-UP.txt: open: No such file or directory
ok      data/south/89146  13192 rows" ""
cmp "$scratch/data/north/89146.csv" "$golden"
cmp "$scratch/data/south/89146.csv" "$golden"
[ ! -e "$scratch/data/bad/s1.csv" ] || fail "a failed record left a table"

# Misuse: nothing is run, the reason is given, the status is 2.
while IFS='|' read -r case arguments message; do
  read -r -a words <<<"$arguments"
  run env CDMG2CSV="$program" "$convert_records" "${words[@]}"
  expect 2 "" "convert-records: $message"
done <<'CASES'
missing folder|nowhere -360.txt -090.txt -UP.txt|no folder nowhere
no record|data -999.txt -090.txt -UP.txt|no file under data ends in -999.txt
mistyped endings|data -360.txt -90.txt -UP.txt|no record under data has files ending in -90.txt and -UP.txt; check the endings
same endings|data -360.txt -360.txt -UP.txt|the three endings must differ
CASES
case="missing program"
run env CDMG2CSV=bin/nothing "$convert_records" data -360.txt -090.txt -UP.txt
expect 2 "" "convert-records: no program bin/nothing (set CDMG2CSV)"
case="help"
run "$convert_records" -h
[ "$status" = 0 ] && grep -q CDMG2CSV <<<"$out" || fail "-h does not document CDMG2CSV"

# A name the program would cut at 80 columns names another file: the record
# is refused, and the file of the cut name is left alone.
mkdir "$scratch/long"
record=$(printf 'r%.0s' {1..78})
for c in 1 2 3; do cp "$example/89146-360.txt" "$scratch/long/$record$c"; done
echo KEEP >"$scratch/long/$record.c"
case="name over 80 columns"
run env CDMG2CSV="$program" "$convert_records" long 1 2 3
expect 1 "FAILED  long/$record  name longer than 80 characters: $record.csv" ""
[ "$(cat "$scratch/long/$record.c")" = KEEP ] || fail "the file of the cut name was written"

# "ok" only with a table of the reported rows: a program that reports rows
# but writes no table.
printf '#!/bin/sh\necho " nt= 16"\n' >"$scratch/bin/no-table"
chmod +x "$scratch/bin/no-table"
case="no table written"
rm "$scratch/data/north/89146.csv"
run env CDMG2CSV=bin/no-table "$convert_records" data/north -360.txt -090.txt -UP.txt
expect 1 "FAILED  data/north/89146  no table 89146.csv written" ""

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
cmp "$scratch/data/north/89146.csv" "$golden"
cmp "$scratch/data/south/89146.csv" "$golden"
echo "batch_test: convert-records and the README's xargs line convert every record, report failures and refuse misuse"
