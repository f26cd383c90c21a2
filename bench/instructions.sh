#!/usr/bin/env bash
# Counts instructions with callgrind (deterministic, unlike wall-clock time) and checks two ratios:
#  - per compared pair in the worst case at n = 2000, minDist (with the kernel it gets under
#    callgrind, which is printed: valgrind runs no AVX-512 code and shows the program a CPU without
#    it), the portable kernel and, where the CPU callgrind shows has AVX2, the AVX2 kernel, against
#    the literal loop with every read checked, the run at n = 2 subtracted to remove start-up, each
#    at most its kernel's limit: 0.15 for the AVX2 kernel (measured 0.025 to 0.050 with g++ 11 and
#    12 and clang 13 to 19 with batches of four, 0.016 with g++ 12 and batches of eight), 0.42 for
#    the portable one (measured 0.24 to 0.345: g++ 12 about 4.0 instructions a pair against the
#    checked loop's 14.5; the limit is a fifth above the highest, clang's);
#  - whole-process instructions of one run of min-dist against the same job in plain C, built with
#    gcc -O2 and linked dynamically, both in an empty environment: at most 1.05.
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

# count COMMAND...: prints the instructions callgrind collected over the whole run, in an empty
# environment. The dynamic loader's start-up work grows with the environment, by the same amount
# for any program, so in a larger one the start-up ratio is smaller; an empty one makes the counts
# the same wherever the script runs, and the ratio the highest it can be.
valgrind=$(command -v valgrind) || fail "valgrind not found"
count() {
  local total
  total=$(env -i "$valgrind" --tool=callgrind --callgrind-out-file="$work/out" "$@" 2>&1 >/dev/null |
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
declare -A limit=([avx2]=0.15 [scalar]=0.42)
[ -n "${limit[$chosen]:-}" ] || fail "no instruction limit for the kernel '$chosen'"
# within SEARCH KERNEL: SEARCH's per-pair ratio to the checked loop is within KERNEL's limit.
over=0
within() {
  local ratio
  ratio=$(awk -v a="${per_pair[$1]}" -v b="${per_pair[baseline]}" 'BEGIN { printf "%.4f", a / b }')
  echo "per-pair ratio $1 ($2 kernel) / baseline: $ratio (limit ${limit[$2]})"
  awk -v r="$ratio" -v l="${limit[$2]}" 'BEGIN { exit !(r <= l) }' || over=1
}
within minDist "$chosen"
within scalar scalar
if [ -n "${per_pair[avx2]:-}" ]; then within avx2 avx2; fi

gcc -O2 -o "$work/startup-c" "$startup_c"
ours=$(count "$program")
theirs=$(count "$work/startup-c")
startup_ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.4f", a / b }')
echo "start-up: min-dist $ours, plain C $theirs instructions, ratio $startup_ratio (limit 1.05)"

awk -v o="$over" -v s="$startup_ratio" 'BEGIN { exit !(o == 0 && s <= 1.05) }' ||
  fail "a ratio is over its limit"
