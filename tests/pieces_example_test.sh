#!/usr/bin/env bash
# Runs the README's file example on a file of 20000 std::int64_t values, written here in the
# target's byte order, and checks what it prints against the answer awk finds in the same values.
#   pieces_example_test.sh BYTE_ORDER EXAMPLE [EMULATOR...]
#       BYTE_ORDER is LITTLE_ENDIAN or BIG_ENDIAN
source "$(dirname "$0")/../tools/lib.sh"
order=$1
shift

# Values from 0 to 999, so that 3 and 6 stand about twenty times each, and a 3 and a 6 four
# positions apart across the first block's end (4096 values), which is nearer than any other pair
# is likely to be.
RANDOM=26
values=()
for ((i = 0; i < 20000; i++)); do values+=($((RANDOM % 1000))); done
values[4094]=3
values[4098]=6
printf '%s\n' "${values[@]}" >"$work/values.txt"
for value in "${values[@]}"; do
  low=$((value & 255)) high=$((value >> 8))
  if [ "$order" = BIG_ENDIAN ]; then
    printf '\\x00\\x00\\x00\\x00\\x00\\x00\\x%02x\\x%02x' "$high" "$low"
  else
    printf '\\x%02x\\x%02x\\x00\\x00\\x00\\x00\\x00\\x00' "$low" "$high"
  fi
done | { IFS= read -r -d '' bytes || true; printf '%b' "$bytes"; } >"$work/values.bin"
[ "$(stat -c %s "$work/values.bin")" -eq 160000 ] || fail "the file is not 20000 values of 8 bytes"

# The one-pass answer, in awk: the distance from each 3 back to the last 6, and from each 6 back
# to the last 3.
expected=$(awk -v none=9223372036854775807 'BEGIN { best = none; x = -1; y = -1 }
  $1 == 3 { if (y >= 0 && NR - y < best) best = NR - y; x = NR }
  $1 == 6 { if (x >= 0 && NR - x < best) best = NR - x; y = NR }
  END { print best }' "$work/values.txt")
actual=$("$@" "$work/values.bin") || fail "the example exited with status $? (printed '$actual')"
actual=${actual%$'\r'}  # a Windows program's line ends in CR LF
[ "$actual" = "$expected" ] || fail "the example printed '$actual', awk found $expected"
echo "ok: $actual, from the stream and from one minDistOnePass over the file"
