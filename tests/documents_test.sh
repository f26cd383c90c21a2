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
#       checks that doc/performance.md's table is what bench/report.sh makes of the benchmark run
#       kept in doc/bench.json, and that doc/throughput.svg plots the same series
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
    bash "$source_dir/bench/report.sh" "$source_dir/doc/bench.json" "$work/plot.svg" >"$work/table.md"
    awk '/^<!-- bench\/report.sh table: begin -->$/ { inside = 1; next }
      /^<!-- bench\/report.sh table: end -->$/ { inside = 0 } inside' \
      "$source_dir/doc/performance.md" >"$work/document.md"
    [ -s "$work/document.md" ] || fail "doc/performance.md has no table from bench/report.sh"
    diff "$work/table.md" "$work/document.md" ||
      fail "doc/performance.md's table is not bench/report.sh's output for doc/bench.json"
    # The plot's bytes depend on gnuplot's version: compare the series it names, in order.
    series() { awk '/<g id="gnuplot_plot_/ { plot = 1 } plot && /<text>/ { print; plot = 0 }' "$1"; }
    for svg in "$work/plot.svg" "$source_dir/doc/throughput.svg"; do
      awk 'NR == 1 { first = $0 } NF { last = $0 } END { exit !(first ~ /^<\?xml / && last == "</svg>") }' \
        "$svg" || fail "$svg is not a whole SVG document"
    done
    series "$work/plot.svg" >"$work/plot.series"
    [ -s "$work/plot.series" ] || fail "bench/report.sh's plot names no series"
    series "$source_dir/doc/throughput.svg" | diff "$work/plot.series" - ||
      fail "doc/throughput.svg does not plot bench/report.sh's series of doc/bench.json"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "ok $mode"
