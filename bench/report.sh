#!/usr/bin/env bash
# Writes the performance page and its plots from one run of the benchmarks:
#   report.sh RUN_DIR OUT_DIR
# RUN_DIR holds bench.json (mindist_bench) and pieces.json (mindist_pieces_bench), Google
# Benchmark's JSON output with any number of repetitions, and optionally counts.txt (the output of
# instructions.sh) and meta.tsv (KEY<TAB>VALUE lines from tools/performance-page: the commit, the
# machine, the compilers, the commands, the run's duration and load). OUT_DIR receives
# performance.md, searches.svg and one-pass.svg, and summary.md, the page's summary sentence that
# tools/performance-page copies into the README.
# Every figure is the median of a benchmark's repetitions; each ratio compares two medians of the
# same run. Fails when a series the page needs is missing, so a renamed benchmark cannot leave a
# table empty.
source "$(dirname "$0")/../tools/lib.sh"
export LC_ALL=C
run=$1
out=$2
for file in bench.json pieces.json; do
  [ -s "$run/$file" ] || fail "no $file in $run"
done
mkdir -p "$out"

# One row a repetition: the file's letter (b: mindist_bench, p: mindist_pieces_bench) and the
# benchmark's name as its key, the repetition and the real time in ns.
for f in b:bench p:pieces; do
  jq -r --arg letter "${f%%:*}" '
    def ns: .real_time * ({"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.time_unit]);
    .benchmarks[] | select(.run_type == "iteration" and (.error_occurred | not))
    | [$letter + ":" + (.run_name | sub("/real_time$"; "")), (.repetition_index // 0), ns] | @tsv' \
    "$run/${f#*:}.json"
done | sort -t "$(printf '\t')" -k1,1 -k3,3g >"$work/reps.tsv"
[ -s "$work/reps.tsv" ] || fail "no benchmark results in $run"
# The run's context: the machine as Google Benchmark saw it and what the benchmarks added.
for f in b:bench p:pieces; do
  jq -r --arg letter "${f%%:*}" '.context
    | (to_entries[] | select(.value | type == "string" or type == "number")
       | [$letter + ":" + .key, (.value | tostring)]),
      [$letter + ":load_avg", (.load_avg // [] | map(. * 100 | round / 100 | tostring) | join(" "))],
      (.caches // [] | .[] | [$letter + ":cache_L\(.level)\(.type[0:1])", (.size | tostring),
                             (.num_sharing | tostring)])
    | @tsv' "$run/${f#*:}.json"
done >"$work/context.tsv"
touch "$work/meta.tsv" "$work/counts.txt"
[ ! -s "$run/meta.tsv" ] || cp "$run/meta.tsv" "$work/meta.tsv"
[ ! -s "$run/counts.txt" ] || cp "$run/counts.txt" "$work/counts.txt"

# The page, and the plots' data blocks (one a series) in $work/*.dat.
awk -F'\t' -v work="$work" -v summary="$out/summary.md" '
  FILENAME ~ /reps.tsv$/ {
    if ($1 != last) { flush(); last = $1; count = 0 }
    values[++count] = $3; rv[$1, $2] = $3; reps[$1] = count; next
  }
  FILENAME ~ /context.tsv$/ { ctx[$1] = $2; share[$1] = $3; next }
  FILENAME ~ /meta.tsv$/ { meta[$1] = $2; next }
  FILENAME ~ /counts.txt$/ { counts[++ncounts] = $0; next }
  function flush(  m) {
    if (last == "") return
    m = int((count + 1) / 2)
    med[last] = count % 2 ? values[m] : (values[m] + values[m + 1]) / 2
    lo[last] = values[1]; hi[last] = values[count]
  }
  function die(what) { print "FAIL: " what > "/dev/stderr"; failed = 1; exit 1 }
  function has(key) { return key in med }
  function t(key) { if (!(key in med)) die("no results for " key); return med[key] }
  function time(ns) {
    return ns >= 1e6 ? sprintf("%.2f ms", ns / 1e6) : ns >= 1e3 ? sprintf("%.1f µs", ns / 1e3) \
      : ns >= 100 ? sprintf("%.0f ns", ns) : sprintf("%.1f ns", ns)
  }
  function pow2(n,  k, m) { m = n; k = 0; while (m > 1 && m % 2 == 0) { m /= 2; k++ }
    return m == 1 ? "2^" k : n }
  function bytes(b) {
    return b >= 1048576 ? sprintf("%g MiB", b / 1048576) : b >= 1024 ? sprintf("%g KiB", b / 1024) \
      : b " B"
  }
  # How a literal loop was built, from its name.
  function built(name) {
    return name ~ /native/ ? "`clang++ -O3 -march=native`" : name ~ /clang_v3$/ ? "`clang++ -O3 -march=x86-64-v3`" \
      : name ~ /_v3$/ ? "the project'"'"'s compiler with `-O3 -march=x86-64-v3`" : name ~ /checked/ ? "the project'"'"'s compiler, every read checked" \
      : "the project'"'"'s compiler with `-O3`"
  }
  function x(a, b) { return sprintf("%.2f", a / b) }
  function gpairs(key, n) { return (n * (n - 1) / 2) / t(key) }  # pairs a ns: G pairs/s
  # Where n int64 elements lie: in L2 or in the shared L3 (per core), or out of cache.
  function where(b) {
    return b <= ctx["b:cache_L2U"] ? "in L2" : b < ctx["b:cache_L3U"] ? "in L3" \
      : b == ctx["b:cache_L3U"] ? "the L3'"'"'s size" : "out of cache"
  }
  # The smallest count of `list` from which key `a` is faster than key `b` at every larger count,
  # on the medians (rep < 0) or on one repetition; "none" when a is not faster at the last count.
  function faster_from(a, b, list, rep,  c, i, n, from, ta, tb) {
    c = split(list, n, " "); from = "none"
    for (i = c; i >= 1; i--) {
      ta = rep < 0 ? t(a n[i]) : rv[a n[i], rep]; tb = rep < 0 ? t(b n[i]) : rv[b n[i], rep]
      if (ta == "" || tb == "" || ta >= tb) break
      from = n[i]
    }
    return from == n[1] ? "≤ " from : from
  }
  function each_rep(a, b, list,  r, s, k) {
    s = ""; k = reps[a (split(list, tmp, " ") ? tmp[1] : "")]
    for (r = 0; r < k; r++) s = s (r ? ", " : "") faster_from(a, b, list, r)
    return s
  }
  function series(file, title, points) { printf "\"%s\"\n%s\n\n", title, points >> (work "/" file) }
  END {
    flush()
    if (failed) exit 1
    split(ctx["b:mindist_kernels"], kernel, " ")
    nkernels = 0; for (k in kernel) nkernels++
    if (nkernels == 0 || kernel[1] != "scalar") die("the run names no kernels (mindist_kernels)")
    threads = "2 4 8 15"; nthreads = split(threads, thread, " "); most = thread[nthreads]
    parallel = ("p:mindist_split_bytes" in ctx)
    split_bytes = ctx["p:mindist_split_bytes"]
    # The unchecked literal loop: built for this CPU where clang is installed, else for x86-64-v3
    # or the baseline; the one-pass loop and the read are built alike.
    literal = ""; one_pass_literal = ""
    for (key in med) {
      if (key ~ /^b:WorstAlternating\/literal_[A-Za-z]+(_v3)?\/4096$/ && key !~ /checked/ && literal == "")
        literal = key
      if (key ~ /^b:WorstAlternating\/literal_[A-Za-z]+_native\/4096$/) literal = key
      if (key ~ /^b:Random0to15\/literal_one_pass_[A-Za-z0-9_]+\/1024$/) one_pass_literal = key
    }
    sub(/^b:WorstAlternating\//, "", literal); sub(/\/4096$/, "", literal)
    sub(/^b:Random0to15\//, "", one_pass_literal); sub(/\/1024$/, "", one_pass_literal)
    read = has("b:Random0to15/read_limit/1024")
    yardstick = literal != "" ? literal : "literal_checked"

    print "# Performance"
    print ""
    print "<!-- written by tools/performance-page from commit " meta["commit"] "; run it again rather than edit this page -->"
    print ""
    printf "Commit `%s`, measured on %s. One run of `tools/performance-page` built the `test` preset,\n", \
      meta["commit"] == "" ? "unknown" : substr(meta["commit"], 1, 12), ctx["b:date"] == "" ? "?" : substr(ctx["b:date"], 1, 10)
    printf "ran the benchmarks and wrote this page, its plots and the README'"'"'s figures (%s minutes).\n", \
      meta["minutes"] == "" ? "?" : meta["minutes"]
    print "Figures are medians of each benchmark'"'"'s interleaved repetitions, ratios are of two medians of"
    print "the same run, and \"× Y\" is how many times faster than Y. The section [The run](#the-run) says"
    print "how noisy it was."
    print ""

    # For users.
    print "## Which search to use"
    print ""
    print "- `minDistOnePass(arr, n, x, y)`: the same answer as `minDist` for every argument, in one"
    print "  pass at about the cost of reading the sequence. Use it."
    if (parallel) {
      printf "- `minDistOnePass(std::execution::par, arr, n, x, y)` (`<mindist/parallel.hpp>`, oneTBB): from\n"
      printf "  %s of elements (%s int64 values) it searches pieces on every core; below, it is the\n", bytes(split_bytes), pow2(split_bytes / 8)
      print "  one-pass call at a small fixed cost (see [The parallel split](#the-parallel-split)). Use it"
      print "  for sequences of many mebibytes."
    }
    print "- `minDist(arr, n, x, y)`: compares every pair, so its time grows with n². Use it only where"
    print "  that scan itself is wanted."
    print ""
    print "Time per call on alternating x and y (int64), the worst case for `minDist`:"
    print ""
    printf "| n | `minDist` | `minDistOnePass` |%s\n", parallel ? " parallel, " most " threads |" : ""
    printf "|---|---|---|%s\n", parallel ? "---|" : ""
    nu = split("256 4096 65536 1048576 16777216", ucount, " ")
    for (i = 1; i <= nu; i++) {
      n = ucount[i]; k = "WorstAlternating/"
      printf "| %s | %s | %s |%s\n", pow2(n), has("b:" k "minDist/" n) ? time(t("b:" k "minDist/" n)) : "not run", \
        time(t("p:" k "minDistOnePass/" n)), parallel ? " " time(t("p:" k "par_" most "/" n)) " |" : ""
    }
    print ""
    print "![ns per element against n, alternating values, for minDist, minDistOnePass and the parallel search](searches.svg)"
    print ""
    # The summary, also in the README.
    alt = "b:WorstAlternating/"
    lo_share = 1e9; hi_share = 0; lo_in = 1e9; hi_in = 0
    split("Random0to15 WorstAlternating NoMatch", input, " ")
    for (i = 1; i <= 3; i++) if (read) {
      s = t("b:" input[i] "/read_limit/16777216") / t("b:" input[i] "/minDistOnePass/16777216")
      if (s < lo_share) lo_share = s; if (s > hi_share) hi_share = s
      s = t("b:" input[i] "/read_limit/16384") / t("b:" input[i] "/minDistOnePass/16384")
      if (s < lo_in) lo_in = s; if (s > hi_in) hi_in = s
    }
    line = sprintf("At n = 4096 on alternating values `minDist` ran %.0f times as fast as the literal pairwise loop built by %s", \
      t(alt yardstick "/4096") / t(alt "minDist/4096"), built(yardstick))
    if (read) line = line sprintf("; `minDistOnePass` ran at %.0f to %.0f %% of the speed of a plain read of the same memory out of cache (2^24 int64, 128 MiB, three inputs) and at %.0f to %.0f %% in cache (2^14, 128 KiB)", \
      100 * lo_share, 100 * hi_share, 100 * lo_in, 100 * hi_in)
    if (parallel) line = line sprintf("; on %d threads the parallel search ran %.1f times as fast as `minDistOnePass` at 2^24 on alternating values", \
      most, t("p:WorstAlternating/minDistOnePass/16777216") / t("p:WorstAlternating/par_" most "/16777216"))
    line = line sprintf(" (%s, %s CPUs, the `%s` kernels; commit `%s`).", meta["cpu"] == "" ? "?" : meta["cpu"], \
      ctx["b:num_cpus"], ctx["b:mindist_chosen"], substr(meta["commit"], 1, 12))
    print line
    print line > summary
    print ""
    # The plot: minDist from the short counts on, the one pass and the parallel search.
    pts = ""
    split("16 24 32 40 48 56 64 80 96 128 256 512 1024 2048 4096 8192 16384 32768 65536", nd, " ")
    for (i = 1; i <= 19; i++) if (has(alt "minDist/" nd[i])) pts = pts nd[i] " " t(alt "minDist/" nd[i]) / nd[i] "\n"
    series("searches.dat", "minDist", pts)
    for (s = 1; s <= (parallel ? 2 : 1); s++) {
      name = s == 1 ? "minDistOnePass" : "par_" most; pts = ""
      for (n = 64; n <= 16777216; n *= 2) if (has("p:WorstAlternating/" name "/" n))
        pts = pts n " " t("p:WorstAlternating/" name "/" n) / n "\n"
      series("searches.dat", s == 1 ? "minDistOnePass" : "minDistOnePass(par), " most " threads", pts)
    }

    # The run.
    print "## The run"
    print ""
    printf "- Machine: %s; %s CPUs at %s MHz; L1 data %s and L2 %s a core, L3 %s shared by %s; %s of\n", \
      meta["cpu"] == "" ? "?" : meta["cpu"], ctx["b:num_cpus"], ctx["b:mhz_per_cpu"], bytes(ctx["b:cache_L1D"]), \
      bytes(ctx["b:cache_L2U"]), bytes(ctx["b:cache_L3U"]), share["b:cache_L3U"], meta["memory"] == "" ? "?" : meta["memory"]
    printf "  memory; %s. The searches chose the `%s` kernels (this CPU runs: %s).\n", \
      meta["system"] == "" ? "?" : meta["system"], ctx["b:mindist_chosen"], ctx["b:mindist_kernels"]
    printf "- Compiler: %s; the yardsticks: %s. Google Benchmark %s, oneTBB %s.\n", \
      meta["compiler"] == "" ? "?" : meta["compiler"], meta["yardstick_compiler"] == "" ? "?" : meta["yardstick_compiler"], \
      meta["benchmark"] == "" ? "?" : meta["benchmark"], meta["tbb"] == "" ? "?" : meta["tbb"]
    print "- Commands, run by `tools/performance-page` from the source directory (it keeps their output"
    print "  in `build/test/performance-run/`):"
    print ""
    print "  ```sh"
    for (i = 1; ("command" i) in meta; i++) print "  " meta["command" i]
    print "  ```"
    print ""
    # Noise: each benchmark'"'"'s spread, (slowest - fastest) / median of its repetitions, for the
    # single-threaded benchmarks under and over 1 µs and for the parallel ones.
    ns = 0; nl = 0; np = 0
    for (key in med) if (reps[key] >= 3) {
      s = (hi[key] - lo[key]) / med[key]
      if (key ~ /\/(par|reduce_par)_/) par_spread[++np] = s
      else if (med[key] < 1000) short_spread[++ns] = s; else long_spread[++nl] = s
    }
    printf "- Noise: load average %s at the start of `mindist_bench`, %s at the start of\n", ctx["b:load_avg"], ctx["p:load_avg"]
    printf "  `mindist_pieces_bench`, %s at the end. Each benchmark ran %s times, interleaved with the others;\n", \
      meta["load_end"] == "" ? "?" : meta["load_end"], reps["b:WorstAlternating/minDist/4096"]
    if (ns > 0 && nl > 0 && np > 0) {
      print "  the spread of a benchmark'"'"'s repetitions, (slowest − fastest) / median, was at the median (and"
      printf "  at the 90th percentile) %s (%s) for the %d single-threaded ones under 1 µs, %s (%s) for the\n", \
        pct(short_spread, ns, 0.5), pct(short_spread, ns, 0.9), ns, pct(long_spread, nl, 0.5), pct(long_spread, nl, 0.9)
      printf "  %d longer ones and %s (%s) for the %d on several threads.\n", nl, pct(par_spread, np, 0.5), pct(par_spread, np, 0.9), np
      print "  Differences between medians smaller than that say nothing."
    } else print "  one repetition each: no spread is known."
    print ""

    # Pairs per second.
    print "## Pairs per second against the literal loop"
    print ""
    print "G pairs/s where every pair is compared (alternating x and y; every element x but the last), and"
    printf "in brackets × `%s`, the literal pairwise loop built by %s. `literal_checked` is the\n", yardstick, built(yardstick)
    print "same loop with every read checked. The kernels are each called on their own:"
    print ""
    print "| search | alternating, 4096 | alternating, 16384 | last differs, 4096 | last differs, 16384 |"
    print "|---|---|---|---|---|"
    nc = 0; contender[++nc] = "minDist"
    for (k = 1; k <= nkernels; k++) contender[++nc] = kernel[k]
    contender[++nc] = "literal_checked"
    for (key in med) if (key ~ /^b:WorstAlternating\/literal_[A-Za-z_0-9]+\/4096$/ && key !~ /checked|one_pass/) {
      name = key; sub(/^b:WorstAlternating\//, "", name); sub(/\/4096$/, "", name); contender[++nc] = name
    }
    for (c = 1; c <= nc; c++) {
      line = "| `" contender[c] "`"
      for (i = 1; i <= 4; i++) {
        k = (i <= 2 ? "b:WorstAlternating/" : "b:WorstLastDiffers/"); n = i % 2 ? 4096 : 16384
        line = line sprintf(" | %.2f (%s)", gpairs(k contender[c] "/" n, n), x(t(k yardstick "/" n), t(k contender[c] "/" n)))
      }
      print line " |"
    }
    print ""

    # One pass.
    print "## One pass, in and out of cache, against a plain read"
    print ""
    printf "ns per element. The read is the bitwise or of every element, built like the literal loops; \"share\" is\n"
    print "the read'"'"'s time over `minDistOnePass`'"'"'s (above 100 %: faster than the read):"
    print ""
    header = "| input | n | bytes | `minDistOnePass` |"; rule = "|---|---|---|---|"
    for (k = 1; k <= nkernels; k++) { header = header " `one_pass_" kernel[k] "` |"; rule = rule "---|" }
    if (read) { header = header " literal loop | read | share |"; rule = rule "---|---|---|" }
    print header; print rule
    split("Random0to15 WorstAlternating NoMatch", input, " ")
    for (i = 1; i <= 3; i++) {
      for (n = 1024; n <= 16777216; n *= 4) {
        k = "b:" input[i] "/"
        line = sprintf("| %s | %s | %s, %s | %.3f |", input[i], pow2(n), bytes(8 * n), where(8 * n), t(k "minDistOnePass/" n) / n)
        for (j = 1; j <= nkernels; j++) line = line sprintf(" %.3f |", t(k "one_pass_" kernel[j] "/" n) / n)
        if (read) line = line sprintf(" %.3f | %.3f | %.0f %% |", t(k one_pass_literal "/" n) / n, t(k "read_limit/" n) / n, \
          100 * t(k "read_limit/" n) / t(k "minDistOnePass/" n))
        print line
      }
      for (j = 0; j <= nkernels + 2; j++) {
        name = j == 0 ? "minDistOnePass" : j <= nkernels ? "one_pass_" kernel[j] : j == nkernels + 1 ? one_pass_literal : "read_limit"
        if (j > nkernels && !read) continue
        pts = ""; for (n = 1024; n <= 16777216; n *= 4) pts = pts n " " t(k name "/" n) / n "\n"
        series("one-pass-" i ".dat", name, pts)
      }
    }
    print ""
    print "![ns per element against n for the one pass, its kernels, the literal loop and the read](one-pass.svg)"
    print ""

    # Each width.
    print "## Each width"
    print ""
    print "`minDistOnePass` over sequences of each element type, the same values, in GB/s of elements, beside"
    print "a plain read of the same bytes:"
    print ""
    print "| input | type | 2^14 elements: one pass | read | share | 2^24 elements: one pass | read | share |"
    print "|---|---|---|---|---|---|---|---|"
    nw = split("i8 i16 i32 i64", width, " "); split("1 2 4 8", size, " ")
    for (i = 1; i <= 3; i++) for (w = 1; w <= nw; w++) {
      line = "| " input[i] " | int" 8 * size[w] "_t |"
      for (n = 16384; n <= 16777216; n *= 1024) {
        k = "b:Width/" input[i] "/"; one = t(k "one_pass_" width[w] "/" n)
        line = line sprintf(" %.1f |", n * size[w] / one)
        line = line (read ? sprintf(" %.1f | %.0f %% |", n * size[w] / t(k "read_" width[w] "/" n), 100 * t(k "read_" width[w] "/" n) / one) : " | |")
      }
      print line
    }
    print ""
    line = "Pair by pair (`minDist`, alternating values, n = 4096), G pairs/s:"
    for (w = 1; w <= nw; w++) line = line sprintf(" int%d_t %.1f%s", 8 * size[w], gpairs("b:Width/WorstAlternating/pairs_" width[w] "/4096", 4096), w < nw ? "," : ".")
    print line
    print ""

    # The parallel search and the stream.
    if (parallel) {
      print "## The parallel search and the stream"
      print ""
      printf "The parallel search on T threads (oneTBB'"'"'s `max_allowed_parallelism`) × `minDistOnePass` on the\n"
      printf "same sequence; the last column is the read'"'"'s time over the search'"'"'s on %d threads, where the read is\n", most
      printf "a parallel plain read (`std::reduce`) of the same memory: the share of its speed. Below %s\n", bytes(split_bytes)
      print "(the split) the parallel search makes the one-pass call on the calling thread, and the share"
      print "is not given:"
      print ""
      header = "| input | n | `minDistOnePass` |"; rule = "|---|---|---|"
      for (j = 1; j <= nthreads; j++) { header = header " × " thread[j] " |"; rule = rule "---|" }
      print header " share of the read |"; print rule "---|"
      np = split("16384 65536 262144 524288 1048576 4194304 16777216", pcount, " ")
      for (i = 1; i <= 3; i++) for (c = 1; c <= np; c++) {
        n = pcount[c]; k = "p:" input[i] "/"; one = t(k "minDistOnePass/" n)
        line = sprintf("| %s | %s | %s |", input[i], pow2(n), time(one))
        for (j = 1; j <= nthreads; j++) line = line " " x(one, t(k "par_" thread[j] "/" n)) " |"
        print line (8 * n < split_bytes ? " — |" : sprintf(" %.0f %% |", 100 * t("p:Random0to15/reduce_par_" most "/" n) / t(k "par_" most "/" n)))
      }
      print ""
      below_lo = 1e9; below_hi = 0; above_lo = 1e9; above_lo_t = ""; extra_lo = 1e9; extra_hi = -1e9
      for (i = 1; i <= 3; i++) for (n = 64; n <= 16777216; n *= 2) for (j = 1; j <= nthreads; j++) {
        k = "p:" input[i] "/"; r = t(k "minDistOnePass/" n) / t(k "par_" thread[j] "/" n)
        if (n <= 1024) {
          d = t(k "par_" thread[j] "/" n) - t(k "minDistOnePass/" n)
          if (d < extra_lo) extra_lo = d; if (d > extra_hi) extra_hi = d
        }
        if (8 * n < split_bytes) { if (r < below_lo) below_lo = r; if (r > below_hi) below_hi = r }
        else if (r < above_lo) { above_lo = r; above_lo_t = thread[j] " threads on " input[i] " at " pow2(n) }
      }
    }
    largest = 16777216
    print "A `Stream` fed the sequence in pieces of 4096 and of 64 elements, and `summarize` over it as one"
    print "piece, × `minDistOnePass` on the same sequence:"
    print ""
    print "| input | `minDistOnePass`, 2^24 | stream, 4096 | stream, 64 | `summarize`, 2^10 | 2^16 | 2^20 | 2^24 |"
    print "|---|---|---|---|---|---|---|---|"
    for (i = 1; i <= 3; i++) {
      k = "p:" input[i] "/"; one = t(k "minDistOnePass/" largest)
      line = sprintf("| %s | %s | %s | %s |", input[i], time(one), x(one, t(k "stream_4096/" largest)), x(one, t(k "stream_64/" largest)))
      for (n = 1024; n <= largest; n *= (n < 65536 ? 64 : 16)) line = line " " x(t(k "minDistOnePass/" n), t(k "summarize/" n)) " |"
      print line
    }
    print ""

    # For maintainers.
    print "## For maintainers: thresholds and limits"
    print ""
    print "### The vector kernels'"'"' shortest counts"
    print ""
    print "Below a vector kernel'"'"'s shortest counts (in the kernel table) the searches use the portable"
    print "scans, which cost less to start. Medians in ns of each kernel called on its own, at short counts:"
    print ""
    scan_counts = "16 24 32 40 48 56 64 80 96 128"; pass_counts = "8 12 16 24 32 48 64 96 128 256"
    names = ""; for (k = 1; k <= nkernels; k++) names = names (k > 1 ? " / " : "") kernel[k]
    split("WorstAlternating WorstLastDiffers Random0to15", scan_input, " ")
    split("WorstAlternating Random0to15 NoMatch", pass_input, " ")
    short_table("pair by pair", "alternating: " names " | last differs | random 0..15", scan_counts, scan_input, "")
    short_table("one pass", "alternating: " names " | random 0..15 | no match", pass_counts, pass_input, "one_pass_")
    print "From which count each vector kernel was faster than the portable one at every larger count"
    print "measured, on the medians and on each repetition alone (\"none\": not faster at the largest):"
    print ""
    print "| kernel | search | its count | input | faster from (medians) | each repetition |"
    print "|---|---|---|---|---|---|"
    for (k = 2; k <= nkernels; k++) for (s = 1; s <= 2; s++) for (j = 1; j <= 3; j++) {
      if (s == 1) { a = "b:" scan_input[j] "/" kernel[k] "/"; b = "b:" scan_input[j] "/scalar/"; list = scan_counts; what = "pair by pair"; in_name = scan_input[j] }
      else { a = "b:" pass_input[j] "/one_pass_" kernel[k] "/"; b = "b:" pass_input[j] "/one_pass_scalar/"; list = pass_counts; what = "one pass"; in_name = pass_input[j] }
      printf "| %s | %s | %s | %s | %s | %s |\n", kernel[k], what, \
        ctx["b:mindist_shortest_" (s == 1 ? "scan_" : "one_pass_") kernel[k]], in_name, faster_from(a, b, list, -1), each_rep(a, b, list)
    }
    print ""
    print "Where the inputs disagree, a count favours those whose cost grows fastest: pair by pair, the worst"
    print "cases, whose cost grows with n²."
    print ""
    if (has("b:Width/NoMatch/short_scan_minDist_i64/16")) {
      print "### The shortest counts of each width"
      print ""
      print "Each public search × the fastest kernel called on its own at the same count, on sequences of"
      print "each width, and the fastest kernel; the kernels'"'"' shortest counts of each width are set from"
      print "these runs (each kernel'"'"'s own times are in the run'"'"'s JSON, `Width/*/short_*`):"
      print ""
      width_table("pair by pair", "short_scan_", "minDist", "8 12 16 24 32 40 48 56 64 80 96 128")
      width_table("one pass", "short_one_pass_", "minDistOnePass", "8 12 16 24 32 40 48 64 80 96 128")
    }
    if (parallel) {
      print "### The parallel split"
      print ""
      printf "`kSplitBytes` is %s (%s int64 elements). Below it the parallel search is the one-pass call, and\n", bytes(split_bytes), pow2(split_bytes / 8)
      printf "its ratios to `minDistOnePass`, from 2^6 elements up, ranged from %.2f to %.2f in this run; up to\n", below_lo, below_hi
      printf "2^10 elements it took %.1f to %.1f ns more a call. From the split on the lowest ratio was %.2f\n", extra_lo, extra_hi, above_lo
      printf "(%s).\n", above_lo_t
      print ""
      print "The split was set one step above the count where two threads stop being slower than one pass,"
      print "which only a build with a lower `kSplitBytes` can show (below the split this build has nothing"
      print "parallel to time; the comment on `kSplitBytes` gives such a build'"'"'s figures). A split that knew the"
      print "number of threads could start earlier for many, but the standard policies do not say how many."
      print ""
    }
    print "### The instruction-count limits"
    print ""
    if (ncounts > 0) {
      print "`bench/instructions.sh` (the test `instruction_counts`) counts with callgrind, which is exact: a"
      print "build gives the same counts at every run, and only another compiler or code moves them. Each"
      print "limit in the script is about a fifth above the highest ratio of the compilers CI builds with;"
      print "the script'"'"'s opening comment gives each compiler'"'"'s, their spread. This build'"'"'s counts:"
      print ""
      print "```"
      for (i = 1; i <= ncounts; i++) print counts[i]
      print "```"
    } else print "Not counted in this run (no counts.txt)."
  }
  # A table of each kernel'"'"'s medians at the short counts of `list` on the three `inputs`.
  function short_table(what, columns, list, inputs, prefix,  c, cnt, i, j, k, line, cell) {
    print "| " what ", n | " columns " |"; print "|---|---|---|---|"
    c = split(list, cnt, " ")
    for (i = 1; i <= c; i++) {
      line = "| " cnt[i] " |"
      for (j = 1; j <= 3; j++) {
        cell = ""
        for (k = 1; k <= nkernels; k++) cell = cell (k > 1 ? " / " : "") sprintf("%.1f", t("b:" inputs[j] "/" prefix kernel[k] "/" cnt[i]))
        line = line " " cell " |"
      }
      print line
    }
    print ""
  }
  # A table of the public search `public` × the fastest kernel at the counts of `list`, for every
  # width and input of the Width/*/short_* benchmarks whose names start with `prefix`.
  function width_table(what, prefix, public, list,  c, cnt, ws, inputs, w, j, i, k, line, best, fastest, tk) {
    c = split(list, cnt, " "); split("i8 i16 i32 i64", ws, " ")
    split("WorstAlternating NoMatch Random0to15", inputs, " ")
    line = "| " what " | input |"; for (i = 1; i <= c; i++) line = line " " cnt[i] " |"; print line
    line = "|---|---|"; for (i = 1; i <= c; i++) line = line "---|"; print line
    for (w = 1; w <= 4; w++) for (j = 1; j <= 3; j++) {
      line = "| " ws[w] " | " inputs[j] " |"
      for (i = 1; i <= c; i++) {
        fastest = ""
        for (k = 1; k <= nkernels; k++) {
          tk = t("b:Width/" inputs[j] "/" prefix kernel[k] "_" ws[w] "/" cnt[i])
          if (fastest == "" || tk < best) { best = tk; fastest = kernel[k] }
        }
        line = line " " x(t("b:Width/" inputs[j] "/" prefix public "_" ws[w] "/" cnt[i]), best) " " fastest " |"
      }
      print line
    }
    print ""
  }
  function pct(list, count, q,  i, j, v, sorted) {
    for (i = 1; i <= count; i++) sorted[i] = list[i]
    for (i = 2; i <= count; i++) { v = sorted[i]; for (j = i - 1; j >= 1 && sorted[j] > v; j--) sorted[j + 1] = sorted[j]; sorted[j + 1] = v }
    return sprintf("%.0f %%", 100 * sorted[int(q * (count - 1)) + 1])
  }
' "$work/reps.tsv" "$work/context.tsv" "$work/meta.tsv" "$work/counts.txt" >"$out/performance.md"

# plot FILE TITLE YLABEL DATA...: one SVG panel per data file, each block of it a series.
plot() {
  local svg=$1 ylabel=$2
  shift 2
  local panels=$# script=""
  for data in "$@"; do
    local blocks title
    blocks=$(grep -c '^"' "${data%%=*}") || fail "no series in ${data%%=*}"
    title=${data#*=}
    script+="set title \"$title\"
plot for [i=0:$((blocks - 1))] \"${data%%=*}\" index i using 1:2 with linespoints title columnheader(1)
"
  done
  gnuplot <<EOF
set terminal svg size 900,$((100 + 380 * panels)) dynamic noenhanced font "sans,12"
set output "$svg"
set multiplot layout $panels,1
set xlabel "n (positions)"
set ylabel "$ylabel"
set logscale x 2
set logscale y 10
set format x "2^%L"
set format y "%g"
set key outside right
set grid
$script
unset multiplot
EOF
  [ -s "$svg" ] && grep -q '<svg' "$svg" || fail "gnuplot wrote no plot $svg"
}
plot "$out/searches.svg" "ns per element" \
  "$work/searches.dat=Alternating values: time per element (lower is faster)"
plot "$out/one-pass.svg" "ns per element" "$work/one-pass-1.dat=Random0to15" \
  "$work/one-pass-2.dat=WorstAlternating" "$work/one-pass-3.dat=NoMatch"
lines=$(wc -l <"$out/performance.md")
[ "$lines" -le 300 ] || fail "the page has $lines lines, more than 300"
