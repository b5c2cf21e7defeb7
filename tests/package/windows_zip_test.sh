#!/usr/bin/env bash
# Packs the Windows build as a ZIP, unpacks it as Explorer's Extract All
# does, into a folder of the ZIP's name, and does what its README-windows.txt
# tells a new user: finds the folder that holds the programs and converts the
# example there with the command lines it gives, run by cmd under wine, one
# record and then as a batch. The ZIP holds both programs, the example and
# its names, and the README and manuals for Windows, every text with Windows
# line ends and none of the POSIX facts.
# Usage: windows_zip_test.sh BUILD_DIR SOURCE_DIR WINE_RUN
set -euo pipefail
build=$1
source=$2
wine_run=$3
test_name=windows_zip_test
. "$source/tests/shell_test_lib.sh"

(cd "$build" && cpack -G ZIP -B "$scratch/package" >/dev/null)
zip=$(ls "$scratch"/package/cdmg2csv-*-windows-x86_64.zip)
downloads=$scratch/Downloads
extracted=$downloads/$(basename "$zip" .zip)
python3 -m zipfile -e "$zip" "$extracted"
folder=$(ls -d "$extracted"/cdmg2csv-*)
for file in cdmg2csv.exe cdmg2csv-batch.exe cdmg2csv-volumes.exe README-windows.txt names.txt \
  LICENSE cdmg2csv-manual.txt cdmg2csv-batch-manual.txt cdmg2csv-volumes-manual.txt; do
  [ -f "$folder/$file" ] || fail "the ZIP lacks $file"
done
for c in 360 090 UP; do
  cmp "$folder/example/89146-$c.txt" "$source/examples/willow-creek/89146-$c.txt" ||
    fail "the ZIP's example/89146-$c.txt is not the example's"
done
# Every file but the programs is text, for Notepad: every line ends in CR LF
# (the example volume, as the archive hands it out, too).
while IFS= read -r -d '' text; do
  [ "$(grep -c $'\r$' "$text")" = "$(wc -l <"$text")" ] ||
    fail "the lines of ${text#"$folder"/} do not all end in CR LF"
done < <(find "$folder" -type f ! -name '*.exe' -print0)
cmp "$folder/example-volumes/CE89146.V2" "$source/examples/volumes/CE89146.V2" ||
  fail "the ZIP's example-volumes/CE89146.V2 is not the example's"
for manual in cdmg2csv-manual.txt cdmg2csv-batch-manual.txt cdmg2csv-volumes-manual.txt; do
  ! grep -n -E 'SIG[A-Z]+|/dev/|status 134|printf' "$folder/$manual" ||
    fail "$manual speaks of POSIX"
done
grep -q 'exit code 3' "$folder/cdmg2csv-manual.txt" || fail "the manual does not say exit code 3"
for topic in 'exit code 3' 'double-click' 'PowerShell' '80 characters' 'UTF-8' 'ANSI' 'CR LF' \
  'Excel' 'pandas' 'Extract All'; do
  grep -q "$topic" "$folder/README-windows.txt" || fail "README-windows.txt says nothing of $topic"
done

# The README's own lines, run as they stand: the one that finds the
# programs, from where the ZIP was unpacked, then the example's, in the
# folder it found.
line_of() { tr -d '\r' <"$folder/README-windows.txt" | grep -m1 -x "    $1" | sed 's/^    //' || true; }
find_line=$(line_of 'dir /s /b cdmg2csv.exe')
single=$(line_of 'type names.txt | cdmg2csv.exe')
batch=$(line_of 'cdmg2csv-batch.exe example -360.txt -090.txt -UP.txt')
volumes=$(line_of 'cdmg2csv-volumes.exe example-volumes')
[ -n "$find_line" ] && [ -n "$single" ] && [ -n "$batch" ] && [ -n "$volumes" ] ||
  fail "README-windows.txt lacks its command lines"
found=$(cd "$downloads" && "$wine_run" cmd /c "$find_line" | tr -d '\r') || fail "'$find_line' failed"
# Wine's drive Z: is this machine's root.
[ "$(sed 's/^[Zz]://; s|\\|/|g' <<<"$found")" = "$folder/cdmg2csv.exe" ] ||
  fail "'$find_line' found $found, not the unpacked program"
(cd "$folder" && "$wine_run" cmd /c "$single" >/dev/null) || fail "'$single' failed"
tr -d '\r' <"$folder/willow-creek.csv" | cmp - "$source/tests/data/willow-creek.csv" ||
  fail "'$single' converted the example differently"
listing=$(cd "$folder" && "$wine_run" cmd /c "$batch") || fail "'$batch' failed"
[ "$(tr -d '\r' <<<"$listing")" = "ok  example/89146  13192 rows" ] || fail "'$batch' printed $listing"
tr -d '\r' <"$folder/example/89146.csv" | cmp - "$source/tests/data/willow-creek.csv" ||
  fail "'$batch' converted the example differently"
listing=$(cd "$folder" && "$wine_run" cmd /c "$volumes") || fail "'$volumes' failed"
[ "$(tr -d '\r' <<<"$listing")" = "ok  example-volumes\\CE89146.V2  3 channels" ] ||
  fail "'$volumes' printed $listing"
[ "$(sed -n 2p "$folder/example-volumes/CE89146.V2.chan1.csv")" = "0.000,-0.000010,-0.0000192,-0.0000117" ] ||
  fail "'$volumes' wrote another first row"
echo "windows_zip_test: the ZIP converts its examples as its README says: one record, a batch and a volume"
