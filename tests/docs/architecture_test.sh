#!/usr/bin/env bash
# docs/architecture.md says true: every folder and file it names exists, and
# every include in src/ keeps to its table of what each folder may include.
# Usage: architecture_test.sh SOURCE_DIR
set -euo pipefail
source=$1
test_name=architecture_test
fail() { echo "$test_name: $*" >&2; exit 1; }
doc=$source/docs/architecture.md
cd "$source"

# Every `src/...` path the document names.
while read -r path; do
  [ -e "$path" ] || fail "docs/architecture.md names $path, which does not exist"
done < <(grep -o '`src/[^`]*`' "$doc" | tr -d '`' | sort -u)

# The table: folder | what | may include.
declare -A allowed
while IFS='|' read -r _ folder _ may _; do
  folder=$(tr -d '` ' <<<"$folder")
  [[ $folder == src/*/ ]] || continue
  allowed[$folder]=$(tr -d '`' <<<"$may")
done <"$doc"
[ ${#allowed[@]} -gt 0 ] || fail "docs/architecture.md has no table of folders"

# The rows make no circle: what a folder may include, and what that may, never
# leads back to it.
pairs=$(for folder in "${!allowed[@]}"; do
  for may in ${allowed[$folder]}; do [[ $may == src/* ]] && echo "$folder $may"; done
done)
if ! tsort <<<"$pairs" >/dev/null 2>&1; then fail "the rows of docs/architecture.md make a circle"; fi

for folder in src/*/ src/*/*/; do
  [ -n "${allowed[$folder]+set}" ] || fail "docs/architecture.md does not place $folder"
  files=$(find "$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \))
  [ -n "$files" ] || continue
  while IFS= read -r include; do
    target=${include%/*}/
    [[ $include == */* ]] || continue  # a shared header at the top of src/
    [ "$target" = "${folder#src/}" ] && continue
    [[ " ${allowed[$folder]} " == *" src/$target "* ]] ||
      fail "$folder includes $include, which its row of docs/architecture.md does not allow"
  done < <(grep -h -o '#include "[^"]*"' $files | sed 's/#include "\(.*\)"/\1/' | sort -u)
done

# A format family is known to the rest of the program through the registry
# alone.
registry=src/volumes/read_volume.cpp
while IFS= read -r file; do
  [ "$file" = "$registry" ] || [[ $file == src/formats/* ]] ||
    fail "$file includes a format family's header; only $registry may"
done < <(grep -rl '#include "formats/[^"/]*/' src)
# "Where things happen": each function a line names is in one of the files
# that line names.
while IFS= read -r line; do
  paths=$(grep -o '`src/[^`]*`' <<<"$line" | tr -d '`' || true)
  [ -n "$paths" ] || continue
  for name in $(grep -o '`[a-z_][a-z_0-9:]*`' <<<"$line" | tr -d '`'); do
    found=no
    for path in $paths; do
      [ -f "$path" ] && grep -q "\b${name##*::}\b" "$path" && found=yes
    done
    [ $found = yes ] || fail "docs/architecture.md says $name is in ${paths//$'\n'/ or }, and it is not"
  done
done < <(sed -n '/^## Where things happen/,/^## /p' "$doc" | awk '/^- /{if (l) print l; l=$0; next} /^  /{l=l $0; next} {if (l) print l; l=""} END{if (l) print l}')

echo "$test_name: every path named exists, every include keeps to the table, which makes no circle, and every function is where it is said to be"
