#!/usr/bin/env bash
# The portable ways give the same tables: the program run on processors
# without AVX2 (emulated by qemu as a Nehalem, which has no AVX, and as a
# Sandy Bridge, which has AVX but not AVX2: the choice must ask for AVX2),
# where the portable kernels run, against the program run here, on the
# example record and on a record of every field form. Skipped (77) where qemu-x86_64 is missing or this processor has no
# AVX2 itself.
# Usage: without_avx2_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source=$2
test_name=without_avx2_test
. "$source/tests/shell_test_lib.sh"

if ! command -v qemu-x86_64 >/dev/null; then
  echo "$test_name: no qemu-x86_64; skipped"
  exit 77
fi
if ! grep -qw avx2 /proc/cpuinfo; then
  echo "$test_name: this processor has no AVX2 either; skipped"
  exit 77
fi
cd "$scratch"

# Three components whose data records mix every field form: fixed, implied
# decimals, E and D and bare-sign exponents, blanks inside, fields ended by
# commas, blank fields, short lines, exponents too large for one exact step.
python3 - <<'EOF'
import random
random.seed(1215)
def field():
    v = 10 ** random.uniform(-5, 4) * random.choice((1, -1))
    form = random.randrange(10)
    if form == 0: return "%10.3E" % v
    if form == 1: return "%10.0f" % round(v * 1e4)
    if form == 2: return ("%10.3E" % v).replace("E", "D")
    if form == 3: return (" %10.3E" % v).replace("E", "")[:10]
    if form == 4: return "%.3f," % v
    if form == 5: return " " * 10
    if form == 6: return "%9.4f " % v
    if form == 7: return "%10.1E" % (v * 1e-30)
    if form == 8: return ("%10.4f" % v)[:4] + " " + ("%10.4f" % v)[5:]
    return "%10.4f" % v
for name in ("x", "y", "z"):
    with open(name + ".txt", "w", newline="") as f:
        for k in range(1, 40):
            f.write("HEADER LINE %d\r\n" % k)
        for r in range(3000):
            n = random.randrange(9) if random.random() < 0.05 else 8
            f.write("".join(field()[:10] for _ in range(n)) + "\r\n")
EOF

convert() {  # RUNNER... -- X Y Z TABLE
  local runner=()
  while [ "$1" != -- ]; do runner+=("$1"); shift; done
  shift
  printf '%s\n%s\n%s\n%s\n' "$1" "$2" "$3" "$4" | "${runner[@]}" "$program" >/dev/null ||
    fail "conversion failed: ${runner[*]} $program"
}

example="$source/examples/willow-creek"
for record in mixed example; do
  if [ "$record" = mixed ]; then set -- x.txt y.txt z.txt; else
    set -- "$example/89146-360.txt" "$example/89146-090.txt" "$example/89146-UP.txt"
  fi
  convert env -- "$@" "$record-here.csv"
  for cpu in Nehalem SandyBridge; do
    convert qemu-x86_64 -cpu "$cpu" -- "$@" "$record-$cpu.csv"
    cmp "$record-here.csv" "$record-$cpu.csv" || fail "$record on $cpu: the portable ways differ"
  done
done
cmp example-here.csv "$source/tests/data/willow-creek.csv" || fail "example: not the golden table"
[ "$(wc -l < mixed-here.csv)" -gt 20000 ] || fail "mixed: too few rows"
echo "$test_name: the same tables with and without AVX2"
