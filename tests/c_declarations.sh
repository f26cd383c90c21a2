#!/usr/bin/env bash
# Checks that <mindist/search.h> declares, written out, exactly the searches and summaries that its
# list of element types (MINDIST_ELEMENT_TYPES), from which the library defines them, makes: for
# each suffix mindist_min_dist, mindist_min_dist_one_pass, mindist_summarize and
# mindist_summarize_after and mindist_append. A declaration missing, one too many or one misspelt fails it. (Each
# definition is compiled against its declaration, which catches a wrong parameter type.)
# Usage: c_declarations.sh CXX INCLUDE_DIR...
source "$(dirname "$0")/../tools/lib.sh"
cxx=$1
shift
header=$1/mindist/search.h
[ -f "$header" ] || fail "no $header"
includes=()
for dir in "$@"; do includes+=("-I$dir"); done
families='mindist_min_dist mindist_min_dist_one_pass mindist_summarize mindist_summarize_after mindist_append'
# The list's names, from the preprocessor: one line after the header's own output.
source=$(printf '#include <mindist/search.h>\n#define NAMES(s, t) %s\nLISTED: MINDIST_ELEMENT_TYPES(NAMES)\n' \
  "$(for family in $families; do printf '%s##s ' "$family"; done)")
listed=$("$cxx" -E -P -x c "${includes[@]}" - <<<"$source" | sed -n 's/^LISTED: //p' | tr -s ' ' '\n' |
  grep . | sort) || fail "the preprocessor could not expand MINDIST_ELEMENT_TYPES"
[ "$(wc -l <<<"$listed")" -ge 8 ] || fail "MINDIST_ELEMENT_TYPES made fewer than 8 names: $listed"
# The header's own declarations of those families, as written: a line that starts with the result
# type (after any macros of attributes) and then the name.
declared=$(sed -nE 's/^([A-Z_]+ )*(int64_t|struct mindist_summary|void) (mindist_(min_dist|min_dist_one_pass|summarize|summarize_after|append)(_[iu](8|16|32|64))?)\(.*/\3/p' \
  "$header" | sort)
if [ "$listed" != "$declared" ]; then
  diff <(echo "$listed") <(echo "$declared") | sed 's/^</  listed, not declared:/; s/^>/  declared, not listed:/'
  fail "$header's declarations differ from its MINDIST_ELEMENT_TYPES"
fi
echo "$header declares the $(wc -l <<<"$declared") functions its list of element types makes"
