#!/usr/bin/env bash
# The plot script on the example table: a PNG of the requested size.
# Skipped (status 77) where gnuplot is not installed.
# Usage: plot_test.sh SOURCE_DIR
set -euo pipefail
source=$1
test_name=plot_test
. "$source/tests/shell_test_lib.sh"
command -v gnuplot >/dev/null || { echo "plot_test: no gnuplot; skipped"; exit 77; }

"$source/scripts/plot-table" -t "Willow Creek" -l "360,090,up" -s 900,600 \
  "$source/tests/data/willow-creek.csv" "$scratch/plot.png"
signature=$(head -c 8 "$scratch/plot.png" | od -An -tx1 | tr -d ' \n')
[ "$signature" = 89504e470d0a1a0a ] || fail "plot.png is not a PNG"
size=$(od -An -tu1 -j16 -N8 "$scratch/plot.png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
[ "$size" = 900x600 ] || fail "plot.png is $size, not 900x600"
echo "plot_test: the plot is a PNG of the requested size"
