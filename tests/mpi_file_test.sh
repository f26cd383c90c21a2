#!/usr/bin/env bash
# Runs the MPI file example on 1, 3 and 5 ranks over a file of 9000 std::int64_t values and checks
# that it prints one line, the answer the one-process file example (pieces_example.cpp) finds for
# 3 and 6 in the same file; and that a missing file fails every rank.
#   mpi_file_test.sh PIECES_EXAMPLE RUN... EXAMPLE
#       RUN... is the command that runs a program on N ranks when given N and the program
source "$(dirname "$0")/../tools/lib.sh"
oracle=$1
shift
run=("${@:1:$#-1}")
example=${!#}

# Values from 0 to 999, and a 3 and a 6 three positions apart across the boundary of the first
# two of three ranks' ranges (at value 3000).
RANDOM=33
for ((i = 0; i < 9000; i++)); do
  value=$((RANDOM % 1000))
  if [ "$i" -eq 2998 ]; then value=3; elif [ "$i" -eq 3001 ]; then value=6; fi
  printf '\\x%02x\\x%02x\\x00\\x00\\x00\\x00\\x00\\x00' $((value & 255)) $((value >> 8))
done | { IFS= read -r -d '' bytes || true; printf '%b' "$bytes"; } >"$work/values.bin"
[ "$(stat -c %s "$work/values.bin")" -eq 72000 ] || fail "the file is not 9000 values of 8 bytes"

expected=$("$oracle" "$work/values.bin") || fail "the one-process example failed"
for ranks in 1 3 5; do
  actual=$("${run[@]}" "$ranks" "$example" "$work/values.bin" 3 6) ||
    fail "on $ranks ranks the example exited with status $? (printed '$actual')"
  [ "$actual" = "$expected" ] || fail "on $ranks ranks the example printed '$actual', not $expected"
  echo "ok on $ranks ranks: $actual"
done
if "${run[@]}" 3 "$example" "$work/missing.bin" 3 6 >"$work/out" 2>&1; then
  fail "a missing file did not fail the example: $(cat "$work/out")"
fi
grep -q 'cannot read' "$work/out" || fail "a missing file's run said: $(cat "$work/out")"
echo "ok: a missing file fails the example"
