#!/usr/bin/env bash
# Calls that must not compile stop with one short message that says what is wanted: a sequence of
# the wrong kind gets one error naming the sequences the library takes, and a standard below C++20
# the search header's one #error, through either header, and nothing else from the library's
# headers. Each case is a main() compiled with the build's compiler and flags; the first must
# compile, so that a failure of the others is theirs.
# Usage: compile_errors_test.sh INCLUDE_DIR GENERATED_INCLUDE_DIR CXX [FLAG...]
source "$(dirname "$0")/../tools/lib.sh"
include=$1 generated=$2 cxx=$3
shift 3
taken='a sequence must be contiguous, of 8-, 16-, 32- or 64-bit integers'
needs='<mindist/search.hpp> needs C++20'
# The most lines a rejected call may print (clang's ends with "1 error generated.").
most_lines=12

# name|header|standard|the first error's text, empty when it must compile|the body of main()
cases="braced lists|search.hpp|c++20||mindist::Stream s(3, 6); s.append({3, 5, 6}); s.append({}); return int(s.answer() + mindist::summarize({6, 3}, 3, 6).min_dist);
std::vector<char>|search.hpp|c++20|$taken|const std::vector<char> v(4); return int(mindist::minDist(v, 4, 3, 6));
std::vector<bool>|search.hpp|c++20|$taken|const std::vector<bool> v(4); return int(mindist::minDistOnePass(v, 4, 3, 6));
std::vector<double>|search.hpp|c++20|$taken|const std::vector<double> v(4); return int(mindist::summarize(v, 3, 6).min_dist);
std::list<int>|search.hpp|c++20|$taken|const std::list<int> v(4); mindist::Stream s(3, 6); s.append(v); return 0;
a pointer|search.hpp|c++20|$taken|const std::vector<int> v(4); return int(mindist::minDist(v.data(), 4, 3, 6));
C++17|search.hpp|c++17|$needs|return mindist::minDist({3, 6}, 2, 3, 6) == 1 ? 0 : 1;
C++17, the parallel search|parallel.hpp|c++17|$needs|return 0;"

while IFS='|' read -r name header standard want body; do
  printf '#include <list>\n#include <mindist/%s>\n#include <vector>\nint main() { %s }\n' \
    "$header" "$body" >"$work/case.cpp"
  status=0
  "$cxx" "$@" -std="$standard" -fsyntax-only -I"$include" -I"$generated" "$work/case.cpp" \
    </dev/null >"$work/out.txt" 2>&1 || status=$?
  if [ -z "$want" ]; then
    [ "$status" -eq 0 ] || { cat "$work/out.txt"; fail "$name: did not compile"; }
    echo "ok: $name compile"
    continue
  fi
  [ "$status" -ne 0 ] || fail "$name: compiled"
  first=$(grep -m 1 'error: ' "$work/out.txt") || { cat "$work/out.txt"; fail "$name: no error"; }
  [[ $first == *"$want"* ]] || { cat "$work/out.txt"; fail "$name: the first error is not '$want'"; }
  # Of the errors, only that one is the library's headers'.
  from_header=$(grep -c "mindist/[a-z]*\.hpp:[0-9:]* error" "$work/out.txt") || true
  [ "$from_header" -eq 1 ] || { cat "$work/out.txt"; fail "$name: $from_header errors in the header"; }
  lines=$(wc -l <"$work/out.txt")
  [ "$lines" -le "$most_lines" ] ||
    { cat "$work/out.txt"; fail "$name: $lines lines of errors, more than $most_lines"; }
  echo "ok: $name: one error of the header, first, in $lines lines"
done <<<"$cases"
