#!/usr/bin/env bash
# The plot script on the example table: a PNG of the requested size; and its
# refusals, which leave no image behind.
# Skipped (status 77) where gnuplot is not installed.
# Usage: plot_test.sh SOURCE_DIR
set -euo pipefail
source=$1
test_name=plot_test
. "$source/tests/shell_test_lib.sh"
command -v gnuplot >/dev/null || { echo "plot_test: no gnuplot; skipped"; exit 77; }
plot_table=$source/scripts/plot-table
table=$source/tests/data/willow-creek.csv

"$plot_table" -t "Willow Creek" -l "360,090,up" -s 900,600 "$table" "$scratch/plot.png"
signature=$(head -c 8 "$scratch/plot.png" | od -An -tx1 | tr -d ' \n')
[ "$signature" = 89504e470d0a1a0a ] || fail "plot.png is not a PNG"
size=$(od -An -tu1 -j16 -N8 "$scratch/plot.png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
[ "$size" = 900x600 ] || fail "plot.png is $size, not 900x600"
"$plot_table" -S -t "Willow Creek" -l "360,090,up" -s 900,600 "$table" "$scratch/separate.png" ||
  fail "-S failed"
cmp -s "$scratch/plot.png" "$scratch/separate.png" && fail "one scale and separate scales drew the same image"

: >"$scratch/empty.csv"
# Forty characters a row, four fields, but not a table's.
printf '%-40s\n' "1,2,3,4" >"$scratch/four.csv"
printf '%s\n' "  0.000,      abcd,     1.000,     2.000" >"$scratch/words.csv"
while IFS='|' read -r case expected message arguments; do
  read -r -a words <<<"$arguments"
  status=0
  err=$(cd "$scratch" && "$plot_table" "${words[@]}" out.png 2>&1) || status=$?
  [ "$status" = "$expected" ] || fail "$case: exit status $status, not $expected"
  [ "$err" = "plot-table: $message" ] || fail "$case: said $err"
  [ -z "$(ls -A "$scratch" | grep -v -x -e plot.png -e separate.png -e empty.csv -e four.csv -e words.csv)" ] ||
    fail "$case: left $(ls -A "$scratch")"
done <<CASES
two labels|2|-l takes three names separated by commas, not 'a,b'|-l a,b $table
zero size|2|-s takes a width and a height from 1 to 10000 pixels, such as 1200,900|-s 0,900 $table
zero height|2|-s takes a width and a height from 1 to 10000 pixels, such as 1200,900|-s 1200,00 $table
huge size|2|-s takes a width and a height from 1 to 10000 pixels, such as 1200,900|-s 10001,900 $table
largest width, zero height|2|-s takes a width and a height from 1 to 10000 pixels, such as 1200,900|-s 10000,0 $table
not a table|1|$source/README.md is not a cdmg2csv table: line 1 is not four numbers in columns of 7, 10, 10 and 10, separated by commas|$source/README.md
forty characters, four fields|1|four.csv is not a cdmg2csv table: line 1 is not four numbers in columns of 7, 10, 10 and 10, separated by commas|four.csv
words in the columns|1|words.csv is not a cdmg2csv table: line 1 is not four numbers in columns of 7, 10, 10 and 10, separated by commas|words.csv
empty table|1|empty.csv is empty: there is nothing to plot|empty.csv
missing table|1|cannot read nothing.csv|nothing.csv
CASES
status=0
err=$("$plot_table" "$table" "$scratch/nodir/out.png" 2>&1) || status=$?
[ "$status" = 1 ] && [ "$err" = "plot-table: there is no folder $scratch/nodir to put out.png in" ] ||
  fail "missing folder: exit status $status, said $err"
"$plot_table" -s 10000,16 "$table" "$scratch/wide.png" || fail "the largest width was refused"
rm "$scratch/wide.png"
echo "plot_test: the plot is a PNG of the requested size; bad labels, sizes, tables and folders are refused"
