#!/usr/bin/env bash
# The MPI search's scaling on this machine, in two Markdown tables: weak scaling, 1, 2, 4 and 8
# ranks with 2^LOG2_WEAK std::int64_t values each (default 2^26, 512 MiB a rank), and strong
# scaling, 1 to 8 ranks sharing 2^LOG2_STRONG values (default 2^28, 2 GiB). ROUNDS rounds (default
# 5) each run every configuration once, in turn, with REPS repetitions (default 5) a run, the first
# of which is left out as the warm-up; a figure is the median of all the others.
#   bench/mpi_scaling.sh BUILD_DIR [ROUNDS [REPS [LOG2_WEAK [LOG2_STRONG]]]]
source "$(dirname "$0")/../tools/lib.sh"
build=$1 rounds=${2:-5} reps=${3:-5} weak=${4:-26} strong=${5:-28}
bench=$build/mindist_mpi_bench
run=(bash "$(dirname "$0")/../tests/mpi_run.sh" "$(command -v mpiexec)")
[ -x "$bench" ] || fail "no $bench: build the benchmarks with MPI found"
touch "$work/lines"

for ((round = 0; round < rounds; round++)); do
  for ranks in 1 2 4 8; do
    "${run[@]}" "$ranks" --bind-to none "$bench" weak "$weak" "$reps" >>"$work/lines"
  done
  for ranks in 1 2 3 4 5 6 7 8; do
    "${run[@]}" "$ranks" --bind-to none "$bench" strong "$strong" "$reps" >>"$work/lines"
  done
done

# Each of the 12 configurations printed a line a repetition in each round.
lines=$(grep -c . "$work/lines" || true)
[ "$lines" -eq $((12 * rounds * reps)) ] && [ "$lines" -gt 0 ] ||
  fail "expected $((12 * rounds * reps)) lines of times, got $lines"

# median MODE RANKS COLUMN: the median of the column's values over the repetitions after the first.
median() {
  awk -v mode="$1" -v ranks="$2" -v column="$3" '$1 == mode && $2 == ranks && $4 > 0 { print $column }' \
    "$work/lines" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Weak scaling: 2^$weak std::int64_t values a rank; medians of $((rounds * (reps - 1))) repetitions"
echo
echo "| ranks | plain read | own piece | allreduce | collective | × (own piece + allreduce) | search GB/s | read GB/s | × read |"
echo "|---|---|---|---|---|---|---|---|---|"
for ranks in 1 2 4 8; do
  read -r each < <(awk -v r="$ranks" '$1 == "weak" && $2 == r { print $3; exit }' "$work/lines")
  awk -v r="$ranks" -v n="$each" -v read_s="$(median weak "$ranks" 5)" -v local_s="$(median weak "$ranks" 6)" \
    -v reduce_s="$(median weak "$ranks" 7)" -v all_s="$(median weak "$ranks" 8)" 'BEGIN {
    bytes = r * n * 8
    printf "| %d | %.2f ms | %.2f ms | %.1f µs | %.2f ms | %.3f | %.1f | %.1f | %.2f |\n", r, read_s * 1e3,
      local_s * 1e3, reduce_s * 1e6, all_s * 1e3, all_s / (local_s + reduce_s), bytes / all_s / 1e9,
      bytes / read_s / 1e9, read_s / all_s }'
done
echo
echo "Strong scaling: 2^$strong std::int64_t values over the ranks; medians of $((rounds * (reps - 1))) repetitions"
echo
echo "| ranks | collective | × 1 rank | plain read | read × 1 rank | allreduce | search GB/s | read GB/s | × read |"
echo "|---|---|---|---|---|---|---|---|---|"
one=$(median strong 1 8) one_read=$(median strong 1 5)
for ranks in 1 2 3 4 5 6 7 8; do
  awk -v r="$ranks" -v n="$((1 << strong))" -v one="$one" -v one_read="$one_read" \
    -v read_s="$(median strong "$ranks" 5)" -v reduce_s="$(median strong "$ranks" 7)" \
    -v all_s="$(median strong "$ranks" 8)" 'BEGIN {
    bytes = n * 8
    printf "| %d | %.2f ms | %.2f | %.2f ms | %.2f | %.1f µs | %.1f | %.1f | %.2f |\n", r, all_s * 1e3,
      one / all_s, read_s * 1e3, one_read / read_s, reduce_s * 1e6, bytes / all_s / 1e9,
      bytes / read_s / 1e9, read_s / all_s }'
done
