#!/usr/bin/env bash
# Counts instructions with callgrind (deterministic, unlike wall-clock time) and checks:
#  - per compared pair in the worst case at n = 2000, minDist (with the kernel it gets under
#    callgrind, which is printed: valgrind runs no AVX-512 code and shows the program a CPU without
#    it), the portable kernel and, where the CPU callgrind shows has AVX2, the AVX2 kernel, against
#    the literal loop with every read checked (literal_checked), the driver's run that only sets up
#    the sequence subtracted to remove start-up and set-up, each at most its kernel's limit: 0.014
#    for the AVX2 kernel, 0.42 for the portable one, each about a fifth above the highest ratio
#    of the compilers CI builds with (Release builds of commit 06a3b2b: AVX2 0.0052 with g++ 11,
#    0.0064 with g++ 12, 0.0095 with clang 19, 0.0111 with clang 14 and 0.0113 with clang 13;
#    portable 0.226 to 0.345, g++ 12 about 4.0 instructions a pair against the checked loop's
#    14.5);
#  - the same searches at least 1/128 instruction per pair: comparing every pair, as the contract
#    asks, costs at least one instruction per vector of later positions and earlier position it
#    serves; under callgrind the kernels have at most 4 positions to a vector (AVX2) and 32
#    earlier positions to a pass, 128 pairs an instruction at the most. A search that stops after a
#    distance of 1, or one pass over the sequence (a few instructions an element, about 2/n
#    instructions per pair for each), comes in far below;
#  - whole-process instructions of one run of min-dist against the same job in plain C, built with
#    gcc -O2 and linked dynamically, both in an empty environment: at most 1.05.
# Any count that is missing or zero fails the check.
# Usage: instructions.sh PAIRS_DRIVER MIN_DIST STARTUP_C
source "$(dirname "$0")/../tools/lib.sh"
pairs=$1
program=$2
startup_c=$3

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
searches=(minDist scalar literal_checked)
if valgrind -q "$pairs" avx2 2 >/dev/null 2>&1; then
  searches+=(avx2)
else
  echo "avx2: not counted (no such kernel, or the CPU callgrind shows lacks AVX2)"
fi

declare -A per_pair
n=2000
pair_count=$((n * (n - 1) / 2))
setup=$(count "$pairs" none "$n")
echo "setting up the sequence alone: $setup instructions (n = $n)"
for search in "${searches[@]}"; do
  total=$(count "$pairs" "$search" "$n")
  [ "$total" -gt "$setup" ] || fail "$search: n = $n counted no more than setting up the sequence"
  per_pair[$search]=$(awk -v t="$total" -v s="$setup" -v p="$pair_count" \
    'BEGIN { printf "%.4f", (t - s) / p }')
  printf '%-15s %7s instructions per pair (n = %d: %d)\n' "$search" "${per_pair[$search]}" "$n" \
    "$total"
done
declare -A limit=([avx2]=0.014 [scalar]=0.42)
[ -n "${limit[$chosen]:-}" ] || fail "no instruction limit for the kernel '$chosen'"
# within SEARCH KERNEL: SEARCH's per-pair ratio to the checked loop is within KERNEL's limit, and
# its instructions per pair are at least the floor.
floor=0.0078
over=0
under=0
within() {
  local ratio
  ratio=$(awk -v a="${per_pair[$1]}" -v b="${per_pair[literal_checked]}" 'BEGIN { printf "%.4f", a / b }')
  echo "per-pair ratio $1 ($2 kernel) / literal_checked: $ratio (limit ${limit[$2]})"
  awk -v r="$ratio" -v l="${limit[$2]}" 'BEGIN { exit !(r <= l) }' || over=1
  echo "$1: ${per_pair[$1]} instructions per pair (floor $floor)"
  awk -v p="${per_pair[$1]}" -v f="$floor" 'BEGIN { exit !(p >= f) }' || under=1
}
within minDist "$chosen"
within scalar scalar
if [ -n "${per_pair[avx2]:-}" ]; then within avx2 avx2; fi

# Both programs run from paths of the same length: the loader and the C library read the
# program's path at start-up, so a longer one (a deeper build tree) costs a few instructions more.
mkdir "$work/ours" "$work/cref"
cp "$program" "$work/ours/program"
gcc -O2 -o "$work/cref/program" "$startup_c"
ours=$(count "$work/ours/program")
theirs=$(count "$work/cref/program")
startup_ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.4f", a / b }')
echo "start-up: min-dist $ours, plain C $theirs instructions, ratio $startup_ratio (limit 1.05)"

[ "$under" -eq 0 ] || fail "a search compared fewer pairs than every one: below $floor instructions per pair"
awk -v o="$over" -v s="$startup_ratio" 'BEGIN { exit !(o == 0 && s <= 1.05) }' ||
  fail "a ratio is over its limit"
