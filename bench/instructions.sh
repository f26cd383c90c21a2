#!/usr/bin/env bash
# Counts instructions with callgrind (deterministic, unlike wall-clock time) and checks two ratios:
#  - per examined pair in the worst case at n = 2000, minDist against the literal baseline (the
#    run at n = 2 is subtracted to remove start-up): at most 0.45;
#  - whole-process instructions of one run of min-dist against the same job in plain C, built with
#    gcc -O2 and linked dynamically: at most 1.10.
# Usage: instructions.sh PAIRS_DRIVER MIN_DIST STARTUP_C
set -euo pipefail
pairs=$1
program=$2
startup_c=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count COMMAND...: prints the instructions callgrind collected over the whole run.
count() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

declare -A per_pair
n=2000
pair_count=$((n * (n - 1) / 2))
for search in minDist baseline; do
  big=$(count "$pairs" "$search" "$n")
  small=$(count "$pairs" "$search" 2)
  per_pair[$search]=$(awk -v b="$big" -v s="$small" -v p="$pair_count" \
    'BEGIN { printf "%.3f", (b - s) / p }')
  printf '%-8s %6s instructions per pair (n = %d: %d, n = 2: %d)\n' "$search" \
    "${per_pair[$search]}" "$n" "$big" "$small"
done
pair_ratio=$(awk -v a="${per_pair[minDist]}" -v b="${per_pair[baseline]}" 'BEGIN { printf "%.3f", a / b }')
echo "per-pair ratio minDist / baseline: $pair_ratio (limit 0.45)"

gcc -O2 -o "$work/startup-c" "$startup_c"
ours=$(count "$program")
theirs=$(count "$work/startup-c")
startup_ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')
echo "start-up: min-dist $ours, plain C $theirs instructions, ratio $startup_ratio (limit 1.10)"

awk -v p="$pair_ratio" -v s="$startup_ratio" 'BEGIN { exit !(p <= 0.45 && s <= 1.10) }'
