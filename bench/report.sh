#!/usr/bin/env bash
# Turns one run of the benchmarks (their JSON output) into a table and a plot:
#  - on standard output, a Markdown table: for every input and size, each kernel's time, its time
#    per element, and how many times faster it is than each yardstick, than the portable kernel,
#    than the AVX2 kernels (which the AVX-512 ones are to beat) and than the plain read of the
#    sequence (below 1: the share of the read's speed it reaches), all from that run;
#  - SVG_OUT, two plots (gnuplot): G pairs/s against n for every kernel and yardstick on the worst
#    cases, and ns per element against n for the one-pass search, its AVX2 kernel, its literal
#    loop and the plain read.
# Fails when the run lacks the portable kernel, the checked yardstick, any G pairs/s figure or any
# one-pass figure.
# Usage: report.sh BENCH_JSON SVG_OUT
source "$(dirname "$0")/../tools/lib.sh"
export LC_ALL=C
json=$1
svg=$2

# One row a benchmark: input, contender, n, nanoseconds per call, pairs per second (0: none). A run
# with repetitions gives each benchmark's median; a single run, its one result. Sorted by input,
# then n, then contender, because a run with random interleaving lists them in any order.
jq -r '
  def ns: .real_time * ({"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.time_unit]);
  (if any(.benchmarks[]; .aggregate_name == "median") then
     [.benchmarks[] | select(.aggregate_name == "median")]
   else [.benchmarks[] | select(.run_type == "iteration")] end)
  | .[] | (.run_name | split("/")) as $part
  | [$part[0], $part[1], $part[2], ns, (."pairs/s" // 0)] | @tsv' "$json" |
  sort -t "$(printf '\t')" -k1,1 -k3,3n -k2,2 >"$work/rows.tsv"
[ -s "$work/rows.tsv" ] || fail "no benchmark results in $json"
for contender in scalar literal_checked; do
  # Not `cut | grep -q`: grep leaving at the first match would end cut by SIGPIPE, which
  # pipefail reports as a failure.
  awk -F'\t' -v want="$contender" '$2 == want { found = 1 } END { exit !found }' "$work/rows.tsv" ||
    fail "no results for $contender in $json"
done
awk -F'\t' '$1 ~ /^Worst/ && $5 > 0 { found = 1 } END { exit !found }' "$work/rows.tsv" ||
  fail "no G pairs/s figures in $json"

# The table. Yardsticks are the contenders whose names start with "literal".
awk -F'\t' '
  { key = $1 "/" $3; time[key, $2] = $4; pairs[key, $2] = $5
    if (!(key in seen)) { seen[key] = 1; keys[++nkeys] = key }
    if (!($2 in is_contender)) { is_contender[$2] = 1; contenders[++ncontenders] = $2 } }
  END {
    # Every contender is compared with each yardstick, with the portable and AVX2 kernels and with
    # the read.
    for (c = 1; c <= ncontenders; c++)
      if (contenders[c] ~ /^literal/ || contenders[c] ~ /^(scalar|avx2|one_pass_avx2|read_limit)$/)
        against[++nagainst] = contenders[c]
    header = "| input | n | search | time | ns/element | G pairs/s"
    rule = "|---|---|---|---|---|---"
    for (d = 1; d <= nagainst; d++) { header = header " | × " against[d]; rule = rule "|---" }
    print header " |"; print rule "|"
    for (k = 1; k <= nkeys; k++) {
      split(keys[k], part, "/")
      for (c = 1; c <= ncontenders; c++) {
        name = contenders[c]
        if (!((keys[k], name) in time)) continue
        t = time[keys[k], name]
        line = sprintf("| %s | %s | %s | %s | %.3f | %s", part[1], part[2], name,
                       t >= 1e6 ? sprintf("%.2f ms", t / 1e6) : t >= 1e3 ? sprintf("%.2f µs", t / 1e3) : sprintf("%.0f ns", t),
                       t / part[2], pairs[keys[k], name] > 0 ? sprintf("%.2f", pairs[keys[k], name] / 1e9) : "")
        for (d = 1; d <= nagainst; d++) {
          other = against[d]
          line = line ((keys[k], other) in time ? sprintf(" | %.2f", time[keys[k], other] / t) : " | ")
        }
        print line " |"
      }
    }
  }' "$work/rows.tsv"

# The plot: one data block a series (input and contender), in the order they first appear.
awk -F'\t' '$1 ~ /^Worst/ && $5 > 0 {
    series = $1 " " $2
    if (!(series in seen)) { seen[series] = 1; order[++n] = series }
    data[series] = data[series] $3 " " $5 / 1e9 "\n"
  }
  END { for (i = 1; i <= n; i++) printf "\"%s\"\n%s\n\n", order[i], data[order[i]] }' \
  "$work/rows.tsv" >"$work/series.dat"
blocks=$(grep -c '^"' "$work/series.dat")
# The one-pass plot: the search, its AVX2 kernel, its literal loop and the read, from 1024
# positions on.
awk -F'\t' '$3 >= 1024 && ($2 ~ /^(minDistOnePass|one_pass_avx2|read_limit)$/ || $2 ~ /^literal_one_pass/) {
    series = $1 " " $2
    if (!(series in seen)) { seen[series] = 1; order[++n] = series }
    data[series] = data[series] $3 " " $4 / $3 "\n"
  }
  END { for (i = 1; i <= n; i++) printf "\"%s\"\n%s\n\n", order[i], data[order[i]] }' \
  "$work/rows.tsv" >"$work/one_pass.dat"
one_pass_blocks=$(grep -c '^"' "$work/one_pass.dat" || true)
[ "$one_pass_blocks" -gt 0 ] || fail "no one-pass results from 1024 positions on in $json"
gnuplot <<EOF
set terminal svg size 900,1280 dynamic noenhanced font "sans,12"
set output "$svg"
set multiplot layout 2,1
set title "Worst cases: every pair compared"
set xlabel "n (positions)"
set ylabel "G pairs/s"
set logscale x 2
set logscale y 2
set format x "%.0f"
set format y "%g"
set xtics rotate by -30
set rmargin 8
set key outside below maxrows 5
set grid
plot for [i=0:$((blocks - 1))] "$work/series.dat" index i using 1:2 with linespoints \
  title columnheader(1)
set title "One pass: time per element (lower is faster)"
set ylabel "ns per element"
plot for [i=0:$((one_pass_blocks - 1))] "$work/one_pass.dat" index i using 1:2 with linespoints \
  title columnheader(1)
unset multiplot
EOF
[ -s "$svg" ] || fail "gnuplot wrote no plot"
grep -q '<svg' "$svg" || fail "$svg is not an SVG file"
