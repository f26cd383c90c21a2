#!/usr/bin/env bash
# Checks that the documents agree with what they describe.
#   documents_test.sh man PAGE CHANGELOG
#       renders the man page: no warning, its sections, the sentence and the write error; its
#       heading carries the version and date of the changelog's newest entry, as Debian's tools
#       read them
#   documents_test.sh readme SOURCE_DIR
#       checks that the README's C++ examples are tests/consumer/main.cpp and
#       tests/pieces_example.cpp, in that order, byte for byte
#   documents_test.sh performance SOURCE_DIR
#       checks that doc/performance.md was written by tools/performance-page from a commit in the
#       history of HEAD (where the source is a git work tree), has at most 300 lines, that the
#       plots it shows are whole SVG documents, and that the README's performance summary is its
#       summary; not its figures, which change with every run
source "$(dirname "$0")/../tools/lib.sh"
mode=$1
shift

case $mode in
  man)
    page=$1 changelog=$2
    groff -man -Tutf8 -ww -P-cbou "$page" >"$work/page.txt" 2>"$work/warnings.txt"
    [ ! -s "$work/warnings.txt" ] || { cat "$work/warnings.txt"; fail "groff warned"; }
    for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
      grep -q "^$section\$" "$work/page.txt" || fail "no section $section"
    done
    grep -qF 'Minimum distance between 3 and 6 is 4' "$work/page.txt" ||
      fail "the page does not show the sentence"
    grep -q 'SIG[-‐]' "$work/page.txt" && fail "the page hyphenates SIGPIPE"
    grep -qF 'min-dist: write error:' "$work/page.txt" || fail "the page does not show the write error"
    for name in libmindist-dev mindist::minDist mindist::minDistOnePass; do
      grep -qF -- "$name" "$work/page.txt" || fail "the page does not name $name"
    done
    version=$(dpkg-parsechangelog -l "$changelog" -S Version)
    date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
    [ "$(dpkg-parsechangelog -l "$changelog" -S Source)" = min-dist ] ||
      fail "the changelog's newest entry is not min-dist's"
    heading=$(head -n 1 "$page")
    [ "$heading" = ".TH MIN-DIST 1 $date \"min-dist $version\" \"User Commands\"" ] ||
      fail "the man page's heading does not carry $version and $date: $heading"
    ;;
  readme)
    source_dir=$1
    awk '/^```cpp$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$source_dir/README.md" \
      >"$work/snippet.cpp"
    [ -s "$work/snippet.cpp" ] || fail "the README has no C++ example"
    cat "$source_dir/tests/consumer/main.cpp" "$source_dir/tests/pieces_example.cpp" >"$work/examples.cpp"
    cmp "$work/snippet.cpp" "$work/examples.cpp" ||
      fail "the README's examples are not tests/consumer/main.cpp and tests/pieces_example.cpp"
    ;;
  performance)
    source_dir=$1
    page=$source_dir/doc/performance.md
    # tools/performance-page writes this line first after the title; the page is not edited by hand.
    marker='^<!-- written by tools/performance-page from commit ([0-9a-f]{40}); run it again rather than edit this page -->$'
    commit=$(sed -nE "s|$marker|\1|p" "$page")
    [ -n "$commit" ] || fail "doc/performance.md has no line naming tools/performance-page and a commit"
    [ "$(wc -l <"$page")" -le 300 ] || fail "doc/performance.md has more than 300 lines"
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
      git -C "$source_dir" cat-file -e "$commit^{commit}" 2>/dev/null ||
        fail "doc/performance.md names $commit, which is no commit of this repository"
      git -C "$source_dir" merge-base --is-ancestor "$commit" HEAD ||
        fail "doc/performance.md names $commit, which is not in the history of HEAD"
    else
      echo "not a git work tree: that $commit is a commit of it is not checked"
    fi
    # Every plot it shows is a whole SVG document beside it.
    plots=$(grep -oE '\]\([a-z-]+\.svg\)' "$page" | tr -d '])(')
    [ -n "$plots" ] || fail "doc/performance.md shows no plot"
    for plot in $plots; do
      awk 'NR == 1 { first = $0 } NF { last = $0 } END { exit !(first ~ /^<\?xml / && last == "</svg>") }' \
        "$source_dir/doc/$plot" || fail "doc/$plot is not a whole SVG document"
    done
    # The README's figures are the page's summary sentence.
    summary=$(awk '/^<!-- performance summary: end -->$/ { inside = 0 } inside
      /^<!-- performance summary: begin -->$/ { inside = 1 }' "$source_dir/README.md")
    [ -n "$summary" ] || fail "the README has no performance summary"
    grep -qxF -- "$summary" "$page" || fail "the README's performance summary is not doc/performance.md's"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "ok $mode"
