#!/usr/bin/env bash
# Counts a vector kernel's instructions exactly under its architecture's qemu and holds each count to
# a limit: the kernel runs once in DRIVER (kernel_run_main.cpp, linked at a fixed address) under the
# emulator with -singlestep -d nochain,exec, which logs one line for every instruction executed, and
# the lines whose address lies in the kernel's entry function (nm -S) are counted. Everything the
# search does is inlined into that function. It fails when a count, per pair (pair by pair) or per
# element (one pass), is above its limit, when it counted nothing, or when KERNEL has no limits.
# Usage: kernel_counts.sh NM DRIVER KERNEL EMULATOR...
#   NM         the target's nm
#   KERNEL     the kernel's name in the table (neon, vsx, ...)
#   EMULATOR   the command that runs a target program, qemu-ARCH first
set -euo pipefail
nm=$1
driver=$2
kernel=$3
shift 3

fail() {
  echo "FAIL: $*"
  exit 1
}

# kernel (and the namespace of its primitives), the primitives' struct, search, width, input, n,
# unit, limit per unit. Each
# limit is the count measured when it was set (under qemu 7.2, with g++ 12 -O3) with about 5 % to
# spare.
cases=(
  "neon Neon scan i8 alternating 4096 pair 0.00780"
  "neon Neon scan i32 alternating 4096 pair 0.0492"
  "neon Neon scan i64 alternating 4096 pair 0.0968"
  "neon Neon scan i8 random 4096 pair 0.00410"
  "neon Neon scan i32 random 4096 pair 0.0105"
  "neon Neon scan i64 random 4096 pair 0.0194"
  "neon Neon one_pass i8 alternating 65536 element 0.658"
  "neon Neon one_pass i32 alternating 65536 element 1.60"
  "neon Neon one_pass i64 alternating 65536 element 2.88"
  "neon Neon one_pass i8 random 65536 element 0.660"
  "neon Neon one_pass i32 random 65536 element 1.60"
  "neon Neon one_pass i64 random 65536 element 2.88"
  "neon Neon one_pass i8 no-match 65536 element 0.411"
  "neon Neon one_pass i32 no-match 65536 element 1.33"
  "neon Neon one_pass i64 no-match 65536 element 2.55"
  "vsx Vsx scan i8 alternating 4096 pair 0.00876"
  "vsx Vsx scan i32 alternating 4096 pair 0.0604"
  "vsx Vsx scan i64 alternating 4096 pair 0.116"
  "vsx Vsx scan i8 random 4096 pair 0.00437"
  "vsx Vsx scan i32 random 4096 pair 0.0122"
  "vsx Vsx scan i64 random 4096 pair 0.0212"
  "vsx Vsx one_pass i8 alternating 65536 element 0.642"
  "vsx Vsx one_pass i32 alternating 65536 element 1.65"
  "vsx Vsx one_pass i64 alternating 65536 element 3.12"
  "vsx Vsx one_pass i8 random 65536 element 0.645"
  "vsx Vsx one_pass i32 random 65536 element 1.65"
  "vsx Vsx one_pass i64 random 65536 element 3.13"
  "vsx Vsx one_pass i8 no-match 65536 element 0.478"
  "vsx Vsx one_pass i32 no-match 65536 element 1.43"
  "vsx Vsx one_pass i64 no-match 65536 element 3.09"
  "s390x_vx S390xVx scan i8 alternating 4096 pair 0.00896"
  "s390x_vx S390xVx scan i32 alternating 4096 pair 0.0542"
  "s390x_vx S390xVx scan i64 alternating 4096 pair 0.104"
  "s390x_vx S390xVx scan i8 random 4096 pair 0.00448"
  "s390x_vx S390xVx scan i32 random 4096 pair 0.0116"
  "s390x_vx S390xVx scan i64 random 4096 pair 0.0201"
  "s390x_vx S390xVx one_pass i8 alternating 65536 element 0.757"
  "s390x_vx S390xVx one_pass i32 alternating 65536 element 1.75"
  "s390x_vx S390xVx one_pass i64 alternating 65536 element 3.14"
  "s390x_vx S390xVx one_pass i8 random 65536 element 0.760"
  "s390x_vx S390xVx one_pass i32 random 65536 element 1.75"
  "s390x_vx S390xVx one_pass i64 random 65536 element 3.15"
  "s390x_vx S390xVx one_pass i8 no-match 65536 element 0.527"
  "s390x_vx S390xVx one_pass i32 no-match 65536 element 1.60"
  "s390x_vx S390xVx one_pass i64 no-match 65536 element 2.91"
)
# The entry function's template argument for each width, as nm -C spells it on 64-bit Linux.
declare -A element=([i8]="signed char" [i16]=short [i32]=int [i64]=long)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
counted=0
for c in "${cases[@]}"; do
  read -r name primitives search width input n unit limit <<<"$c"
  [ "$name" = "$kernel" ] || continue
  function=Scan
  [ "$search" = one_pass ] && function=OnePass
  symbol="::Entries<mindist::internal::$name::(anonymous namespace)::$primitives>::$function<${element[$width]}>("
  read -r start size < <("$nm" -S -C --defined-only "$driver" |
    awk -v f="$symbol" 'index($0, f) { print $1, $2; exit }') ||
    fail "no $symbol in $driver"
  # The log's addresses are 16 hexadecimal digits, so they compare as strings (kept strings by
  # the x before them: awk would compare two that look like numbers as numbers).
  lo=$(printf '%016x' "$((16#$start))")
  hi=$(printf '%016x' "$((16#$start + 16#$size))")
  rm -f "$work/log" && mkfifo "$work/log"
  awk -v lo="$lo" -v hi="$hi" '
    /^Trace / { split($0, f, "/"); pc = "x" f[2]; if (pc >= "x" lo && pc < "x" hi) n++ }
    END { print n + 0 }' "$work/log" >"$work/count" &
  counter=$!
  "$@" -singlestep -d nochain,exec -D "$work/log" "$driver" "$kernel" "$search" "$width" "$input" \
    "$n" >/dev/null || fail "$driver $kernel $search $width $input $n failed"
  wait "$counter"
  count=$(cat "$work/count")
  [ "$count" -gt 0 ] || fail "$function<$width>: no instruction counted in [0x$lo, 0x$hi)"
  counted=$((counted + 1))
  units=$n
  [ "$unit" = pair ] && units=$((n * (n - 1) / 2))
  per=$(awk -v c="$count" -v u="$units" 'BEGIN { printf "%.4f", c / u }')
  verdict=ok
  awk -v p="$per" -v l="$limit" 'BEGIN { exit !(p <= l) }' || { verdict="ABOVE THE LIMIT"; failed=1; }
  echo "$kernel $search $width $input n=$n: $count instructions, $per per $unit (limit $limit) $verdict"
done
[ "$counted" -gt 0 ] || fail "no limits for the kernel $kernel"
[ "$failed" -eq 0 ] || fail "the $kernel kernel executed more instructions than a limit"
