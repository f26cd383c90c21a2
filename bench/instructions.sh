#!/usr/bin/env bash
# Counts instructions with callgrind (deterministic, unlike wall-clock time) and checks two ratios:
#  - per compared pair in the worst case at n = 2000, minDist (with the kernel it gets under
#    callgrind, which is printed: valgrind runs no AVX-512 code and shows the program a CPU without
#    it) against the literal loop with every read checked, the run at n = 2 subtracted to remove
#    start-up: at most 0.15. The portable and the AVX2 kernel's figures are printed beside it, the
#    AVX2 one where the CPU callgrind shows has AVX2;
#  - whole-process instructions of one run of min-dist against the same job in plain C, built with
#    gcc -O2 and linked dynamically: at most 1.05.
# Any count that is missing or zero fails the check.
# Usage: instructions.sh PAIRS_DRIVER MIN_DIST STARTUP_C
set -euo pipefail
pairs=$1
program=$2
startup_c=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# count COMMAND...: prints the instructions callgrind collected over the whole run.
count() {
  local total
  total=$(valgrind --tool=callgrind --callgrind-out-file="$work/out" "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  [[ $total =~ ^[0-9]+$ && $total -gt 0 ]] || fail "callgrind counted nothing for: $*"
  echo "$total"
}

chosen=$(valgrind -q "$pairs" chosen) || fail "the driver could not name minDist's kernel"
echo "minDist runs the $chosen kernel under callgrind"
searches=(minDist scalar baseline)
if valgrind -q "$pairs" avx2 2 >/dev/null 2>&1; then
  searches+=(avx2)
else
  echo "avx2: not counted (no such kernel, or the CPU callgrind shows lacks AVX2)"
fi

declare -A per_pair
n=2000
pair_count=$((n * (n - 1) / 2))
for search in "${searches[@]}"; do
  big=$(count "$pairs" "$search" "$n")
  small=$(count "$pairs" "$search" 2)
  [ "$big" -gt "$small" ] || fail "$search: n = $n counted no more than n = 2"
  per_pair[$search]=$(awk -v b="$big" -v s="$small" -v p="$pair_count" \
    'BEGIN { printf "%.4f", (b - s) / p }')
  printf '%-8s %7s instructions per pair (n = %d: %d, n = 2: %d)\n' "$search" \
    "${per_pair[$search]}" "$n" "$big" "$small"
done
pair_ratio=$(awk -v a="${per_pair[minDist]}" -v b="${per_pair[baseline]}" 'BEGIN { printf "%.4f", a / b }')
echo "per-pair ratio minDist / baseline: $pair_ratio (limit 0.15)"

gcc -O2 -o "$work/startup-c" "$startup_c"
ours=$(count "$program")
theirs=$(count "$work/startup-c")
startup_ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.4f", a / b }')
echo "start-up: min-dist $ours, plain C $theirs instructions, ratio $startup_ratio (limit 1.05)"

awk -v p="$pair_ratio" -v s="$startup_ratio" 'BEGIN { exit !(p <= 0.15 && s <= 1.05) }' ||
  fail "a ratio is over its limit"
