#!/usr/bin/env bash
# The files compiled for AVX2 define no function but their kernel entries:
# no copy of an inline or template function that the linker could hand to
# the rest of the program, which must run on processors without AVX2.
# Usage: avx2_objects_test.sh OBJECT...   (the library's objects; those of
# the *_avx2 files are checked)
set -euo pipefail
test_name=avx2_objects_test
checked=0
for object in "$@"; do
  case $object in *_avx2.cpp.o | *_avx2.cpp.obj) ;; *) continue ;; esac
  checked=$((checked + 1))
  # Functions not local to the file: weak (w), unique (u) or global (g).
  while read -r _ flags _ _ _ name; do
    # clang's helper that ends the program when an exception leaves a
    # noexcept function: two calls, no vector instruction, the same wherever
    # it is compiled.
    [[ $name == __clang_call_terminate ]] && continue
    demangled=$(c++filt "$name")
    case $flags in
      g) [[ $demangled == cdmg2csv::kernel_entries::*avx2* ]] ||
        { echo "$test_name: $object defines $demangled" >&2; exit 1; } ;;
      *) echo "$test_name: $object defines a shared copy of $demangled" >&2; exit 1 ;;
    esac
  done < <(objdump -t "$object" | awk '$3 == "F" && $2 != "l" { print $1, $2, $3, $4, $5, $NF }')
done
[ "$checked" -gt 0 ] || { echo "$test_name: no AVX2 object given" >&2; exit 1; }
echo "$test_name: the $checked AVX2 objects define their kernel entries only"
