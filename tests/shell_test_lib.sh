# Shared by the shell tests: a scratch folder removed at exit, and `fail`.
# Source it after `set -euo pipefail`; $test_name names the test in messages.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$test_name: $*" >&2; exit 1; }
