# Sourced by the project's shell scripts: strict mode, `fail MESSAGE` (prints "FAIL: MESSAGE" on
# standard error and exits 1) and `$work`, a temporary directory removed when the script exits.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
