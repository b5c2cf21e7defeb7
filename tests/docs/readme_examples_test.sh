#!/usr/bin/env bash
# Runs the README's examples of loading the table, on the example's table:
# each Python block with a Python that has what it imports (skipped where
# none has), and the awk and gnuplot lines; and checks that CI runs the
# README's test command.
# Usage: readme_examples_test.sh SOURCE_DIR
set -euo pipefail
source=$1
test_name=readme_examples_test
. "$source/tests/shell_test_lib.sh"
cp "$source/tests/data/willow-creek.csv" "$scratch/willow-creek.csv"
cd "$scratch"

# The README's ```python blocks, one file each.
awk '/^```python$/ { n++; out = "block" n ".py"; next } /^```$/ { out = "" } out { print > out }' \
  "$source/README.md"
ls block*.py >/dev/null 2>&1 || fail "the README has no Python example"

skipped=0
for block in block*.py; do
  modules=$(sed -n 's/^import \([a-z]*\).*/\1/p' "$block" | paste -sd, -)
  python=
  for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c "import $modules" 2>/dev/null; then
      python=$candidate
      break
    fi
  done
  if [ -z "$python" ]; then
    echo "readme_examples_test: no Python with $modules; $block skipped"
    skipped=1
    continue
  fi
  output=$("$python" "$block") || fail "$block failed: $(cat "$block")"
  case $modules in
    numpy) expected="13192 rows; largest |x| 77.649 at 30.590 s" ;;
    pandas) expected=$(printf 't    65.955\nx    77.649\ny    44.414\nz    20.648\ndtype: float64') ;;
    *) fail "no expected output for $block" ;;
  esac
  [ "$output" = "$expected" ] || fail "$block printed: $output"
done

# CI runs exactly the README's command that builds and runs every test.
readme_tests=$(grep -m1 '^cmake --workflow --preset dev && ' "$source/README.md")
[ -n "$readme_tests" ] && [ "$(tail -n 1 "$source/.ci/run")" = "$readme_tests" ] ||
  fail "the README's test command is not the last line of .ci/run"

line=$(grep '^awk ' "$source/README.md")
[ "$(bash -c "$line")" = "77.649 44.414 20.648" ] || fail "the awk line printed: $(bash -c "$line")"
if command -v gnuplot >/dev/null; then
  line=$(grep '^gnuplot ' "$source/README.md")
  plot=$(bash -c "$line")
  grep -q '\*\*\*' <<<"$plot" || fail "the gnuplot line drew nothing: $plot"
fi
echo "readme_examples_test: the README's examples load the table"
[ $skipped = 0 ] || exit 77
