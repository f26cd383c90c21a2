#!/usr/bin/env bash
# Runs the built program as a user would and checks its bytes on standard output, its silence on
# standard error and its exit status, whatever arguments, environment and input it is given.
set -u
program=$1
expected='Minimum distance between 3 and 6 is 4'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME COMMAND...: runs COMMAND with the program's output captured and checks it.
check() {
  local name=$1
  shift
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  local problems=""
  [ "$status" -eq 0 ] || problems+=" exit status $status;"
  printf '%s' "$expected" | cmp -s - "$work/out" || problems+=" stdout $(od -c "$work/out" | head -3);"
  [ -s "$work/err" ] && problems+=" stderr: $(head -c 200 "$work/err");"
  if [ -n "$problems" ]; then
    echo "FAIL $name:$problems"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check "plain run" "$program" </dev/null
check "arguments ignored" "$program" 1 2 --help -x "" </dev/null
check "empty environment" env -i "$program" </dev/null
check "changed environment" env LANG=de_DE.UTF-8 LC_ALL=C.UTF-8 MINDIST=1 "$program" </dev/null
check "data on standard input" sh -c 'printf "1 2 3\n7 8\n" | "$1" extra' sh "$program"
check "standard input closed" sh -c '"$1" <&-' sh "$program"
check "repeated run, same bytes" "$program" </dev/null

echo "$((7 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
