#!/usr/bin/env bash
# Runs a GoogleTest binary on an emulated CPU and checks that it ran every test it lists, so that a
# filter, a renamed suite or a binary that registers nothing cannot pass having run nothing, and
# says how many of those passed and how many skipped themselves (the kernels the CPU lacks).
# An AVX instruction on a CPU without AVX ends the run with SIGILL, which fails it.
# Usage: emulated_cpu_test.sh QEMU CPU TEST_BINARY [GTEST_FLAG...]
#   GTEST_FLAG (--gtest_filter=...) selects the tests in the listing and in the run alike.
source "$(dirname "$0")/../tools/lib.sh"
qemu=$1
cpu=$2
binary=$3
shift 3
# Whatever selects tests from the environment would select the same fewer tests in both runs.
unset GTEST_FILTER GTEST_ALSO_RUN_DISABLED_TESTS GTEST_REPEAT GTEST_SHARD_INDEX GTEST_TOTAL_SHARDS

listed=$("$binary" "$@" --gtest_list_tests | grep -c '^  ') || fail "$binary lists no tests"
log=$work/log
status=0
"$qemu" -cpu "$cpu" "$binary" "$@" >"$log" 2>&1 || status=$?
cat "$log"
[ "$status" -eq 0 ] || fail "the tests exited with status $status on the emulated $cpu"
ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log")
[ "$ran" = "$listed" ] || fail "ran ${ran:-no} tests on the emulated $cpu; the binary lists $listed"
# A test of a kernel this CPU cannot run skips itself, and says so; ran is not passed.
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log")
skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}.*/\1/p' "$log")
[ -n "$passed" ] || fail "no count of passed tests in the output on the emulated $cpu"
echo "ok: the $ran tests listed ran on the emulated $cpu: $passed passed, ${skipped:-0} skipped"
