#!/usr/bin/env bash
# Counts the NEON kernels' instructions exactly and holds each count to a limit: the kernel runs
# once in DRIVER (kernel_run_main.cpp, linked at a fixed address) under qemu-aarch64 with
# -singlestep -d nochain,exec, which logs one line for every instruction executed, and the lines
# whose address lies in the kernel function's range (nm -S) are counted. Everything the kernel
# does is inlined into that function. It fails when a kernel's count, per pair (pair-by-pair) or
# per element (one pass), is above its limit, or when it counted nothing at all.
# The kernels counted are those of 64-bit elements, the entry functions Scan<long> and OnePass<long>.
# Usage: neon_counts.sh NM DRIVER EMULATOR...
#   NM         the target's nm
#   EMULATOR   the command that runs a target program, qemu-aarch64 first
set -euo pipefail
nm=$1
driver=$2
shift 2

fail() {
  echo "FAIL: $*"
  exit 1
}

# function, kernel, search, input, n, unit, limit per unit. The limits are the counts measured
# when they were set with about 5 % to spare: the pair scans' in doc/performance.md, "Kernels
# written once", the one passes' after the leaner block resolution, in "The one-pass block
# resolution".
cases=(
  "Scan neon scan alternating 4096 pair 0.109"
  "Scan neon scan random 4096 pair 0.0203"
  "OnePass neon one_pass alternating 65536 element 2.88"
  "OnePass neon one_pass random 65536 element 2.88"
  "OnePass neon one_pass no-match 65536 element 2.56"
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for c in "${cases[@]}"; do
  read -r function kernel search input n unit limit <<<"$c"
  read -r start size < <("$nm" -S -C --defined-only "$driver" |
    awk -v f="::Entries<mindist::internal::neon::(anonymous namespace)::Neon>::$function<long>(" \
      'index($0, f) { print $1, $2; exit }') ||
    fail "no $function in $driver"
  # The log's addresses are 16 hexadecimal digits, so they compare as strings (kept strings by
  # the x before them: awk would compare two that look like numbers as numbers).
  lo=$(printf '%016x' "$((16#$start))")
  hi=$(printf '%016x' "$((16#$start + 16#$size))")
  rm -f "$work/log" && mkfifo "$work/log"
  awk -v lo="$lo" -v hi="$hi" '
    /^Trace / { split($0, f, "/"); pc = "x" f[2]; if (pc >= "x" lo && pc < "x" hi) n++ }
    END { print n + 0 }' "$work/log" >"$work/count" &
  counter=$!
  "$@" -singlestep -d nochain,exec -D "$work/log" "$driver" "$kernel" "$search" "$input" "$n" \
    >/dev/null || fail "$driver $kernel $search $input $n failed"
  wait "$counter"
  count=$(cat "$work/count")
  [ "$count" -gt 0 ] || fail "$function: no instruction counted in [0x$lo, 0x$hi)"
  units=$n
  [ "$unit" = pair ] && units=$((n * (n - 1) / 2))
  per=$(awk -v c="$count" -v u="$units" 'BEGIN { printf "%.4f", c / u }')
  verdict=ok
  awk -v p="$per" -v l="$limit" 'BEGIN { exit !(p <= l) }' || { verdict="ABOVE THE LIMIT"; failed=1; }
  echo "$function $search $input n=$n: $count instructions, $per per $unit (limit $limit) $verdict"
done
[ "$failed" -eq 0 ] || fail "a NEON kernel executed more instructions than its limit"
