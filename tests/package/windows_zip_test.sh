#!/usr/bin/env bash
# Packs the Windows build as a ZIP, unpacks it, and converts the bundled
# example with the program from it under wine: the ZIP holds the program,
# the README, the licence and the plain-text manual with Windows line ends.
# Usage: windows_zip_test.sh BUILD_DIR SOURCE_DIR WINE_RUN
set -euo pipefail
build=$1
source=$2
wine_run=$3
test_name=windows_zip_test
. "$source/tests/shell_test_lib.sh"

(cd "$build" && cpack -G ZIP -B "$scratch/package" >/dev/null)
zip=$(ls "$scratch"/package/cdmg2csv-*-windows-x86_64.zip)
(cd "$scratch" && python3 -m zipfile -e "$zip" unpacked)
folder=$(ls -d "$scratch"/unpacked/cdmg2csv-*)
for file in cdmg2csv.exe cdmg2csv-batch.exe README.md LICENSE cdmg2csv-manual.txt cdmg2csv-batch-manual.txt; do
  [ -f "$folder/$file" ] || fail "the ZIP lacks $file"
done
grep -q 'SIGNALS' "$folder/cdmg2csv-manual.txt" || fail "the manual has no SIGNALS section"
[ "$(grep -c $'\r$' "$folder/cdmg2csv-manual.txt")" = "$(wc -l <"$folder/cdmg2csv-manual.txt")" ] ||
  fail "the manual's lines do not all end in CR LF"

example=$source/examples/willow-creek
printf '%s\n' "$example/89146-360.txt" "$example/89146-090.txt" "$example/89146-UP.txt" \
  "$scratch/table.csv" | "$wine_run" "$folder/cdmg2csv.exe" >/dev/null
tr -d '\r' <"$scratch/table.csv" | cmp - "$source/tests/data/willow-creek.csv" ||
  fail "the program from the ZIP converted the example differently"
mkdir "$scratch/batch"
cp "$example"/*.txt "$scratch/batch"
"$wine_run" "$folder/cdmg2csv-batch.exe" "$scratch/batch" -360.txt -090.txt -UP.txt >/dev/null ||
  fail "the batch program from the ZIP failed"
tr -d '\r' <"$scratch/batch/89146.csv" | cmp - "$source/tests/data/willow-creek.csv" ||
  fail "the batch program from the ZIP converted the example differently"
echo "windows_zip_test: the ZIP holds the program, README, licence and manual, and the program works"
