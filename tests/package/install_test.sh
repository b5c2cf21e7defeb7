#!/usr/bin/env bash
# Installs the build into a scratch prefix and packs it as a .deb, unpacks
# that into a scratch root, and converts the bundled example with each
# installed converter, alone and in a batch; the manual pages must render
# without a warning, and the package carries the licence and a long
# description.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
test_name=install_test
. "$source/tests/shell_test_lib.sh"

convert_example() {  # program, table
  printf '%s\n' "$source/examples/willow-creek/89146-360.txt" "$source/examples/willow-creek/89146-090.txt" \
    "$source/examples/willow-creek/89146-UP.txt" "$2" | "$1" >/dev/null
  cmp "$2" "$source/tests/data/willow-creek.csv" || fail "$1 converted the example differently"
}

convert_example_in_batch() {  # batch program
  local folder
  folder=$(mktemp -d "$scratch/batch.XXXXXX")
  cp "$source"/examples/willow-creek/*.txt "$folder"
  [ "$("$1" "$folder" -360.txt -090.txt -UP.txt)" = "ok  $folder/89146  13192 rows" ] ||
    fail "$1 did not convert the example"
  cmp "$folder/89146.csv" "$source/tests/data/willow-creek.csv" || fail "$1 converted the example differently"
}

convert_example_volume() {  # volumes program
  local folder
  folder=$(mktemp -d "$scratch/volumes.XXXXXX")
  cp "$source/examples/volumes/CE89146.V2" "$folder"
  [ "$("$1" "$folder")" = "ok  $folder/CE89146.V2  3 channels" ] || fail "$1 did not convert the example volume"
  [ "$(sed -n 2p "$folder/CE89146.V2.chan1.csv")" = "0.000,-0.000010,-0.0000192,-0.0000117" ] ||
    fail "$1 wrote another first row"
}

check_manual() {  # gzipped page
  local warnings
  warnings=$(gunzip -c "$1" | groff -man -ww -z -Tutf8 2>&1) || fail "groff failed on $1"
  [ -z "$warnings" ] || fail "the manual page $1 renders with warnings: $warnings"
  MANWIDTH=80 man -l "$1" 2>/dev/null | grep -q '^SIGNALS' || fail "man -l shows no SIGNALS section in $1"
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
[ -x "$scratch/prefix/bin/cdmg2csv" ] || fail "no bin/cdmg2csv under the prefix"
check_manual "$scratch/prefix/share/man/man1/cdmg2csv.1.gz"
check_manual "$scratch/prefix/share/man/man1/cdmg2csv-batch.1.gz"
check_manual "$scratch/prefix/share/man/man1/cdmg2csv-volumes.1.gz"
convert_example "$scratch/prefix/bin/cdmg2csv" "$scratch/prefix.csv"
convert_example_in_batch "$scratch/prefix/bin/cdmg2csv-batch"
convert_example_volume "$scratch/prefix/bin/cdmg2csv-volumes"

(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/cdmg2csv_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sort)
for path in ./usr/bin/cdmg2csv ./usr/bin/cdmg2csv-batch ./usr/bin/cdmg2csv-volumes \
  ./usr/share/man/man1/cdmg2csv.1.gz ./usr/share/man/man1/cdmg2csv-batch.1.gz \
  ./usr/share/man/man1/cdmg2csv-volumes.1.gz ./usr/share/doc/cdmg2csv/copyright; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
description=$(dpkg-deb -f "$deb" Description)
[ "$(wc -l <<<"$description")" -gt 3 ] || fail "the package has no long description: $description"
dpkg-deb -x "$deb" "$scratch/root"
cmp "$scratch/root/usr/share/doc/cdmg2csv/copyright" "$source/LICENSE" || fail "the copyright file is not the licence"
check_manual "$scratch/root/usr/share/man/man1/cdmg2csv.1.gz"
check_manual "$scratch/root/usr/share/man/man1/cdmg2csv-batch.1.gz"
check_manual "$scratch/root/usr/share/man/man1/cdmg2csv-volumes.1.gz"
convert_example "$scratch/root/usr/bin/cdmg2csv" "$scratch/package.csv"
convert_example_in_batch "$scratch/root/usr/bin/cdmg2csv-batch"
convert_example_volume "$scratch/root/usr/bin/cdmg2csv-volumes"
echo "install_test: prefix and package both install working programs and manual pages"
