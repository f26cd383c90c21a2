#!/usr/bin/env bash
# Checks that vector code stays inside the vector kernels: disassembles the built library and
# program and fails when
#  - any function other than the AVX2 and AVX-512 kernels' own holds a VEX- or EVEX-encoded
#    instruction or touches a ymm or zmm register, or
#  - any function other than the AVX-512 kernel's own holds an EVEX-encoded instruction or touches
#    a zmm or mask register (%k0-%k7).
# The AVX2 kernel's functions are what lies in mindist::internal::avx2 (its primitives) and the
# generic code of mindist::internal::generic instantiated on them (its entry functions, into which
# the rest is inlined); the AVX-512 kernel's likewise with avx512. The encoding is read from the
# instruction's first byte after any legacy prefixes: 0xc4 or 0xc5 is VEX, 0x62 EVEX (in 64-bit code neither is anything else). It
# also fails when the AVX2 kernel shows no VEX instruction in any of the files, or when a file
# holds the AVX-512 kernel and it shows no EVEX instruction in any of them, since then the check
# could not have seen one anywhere.
#   vector_confined.sh check FILE...
#       checks the given objects, archives and programs; one without machine code (an archive of
#       LTO objects) is passed over. A program may lack the kernels (link-time optimisation drops
#       them from min-dist, whose one call is too short for them), so give one that calls every
#       kernel.
#   vector_confined.sh check-s390x OBJDUMP FILE...
#       the same for s390x's vector facility (check_s390x below)
#   vector_confined.sh builds SOURCE_DIR GENERATOR CXX
#       builds the library, the program and the fuzz target (which calls every kernel) in Debug and
#       with link-time optimisation, and checks each
source "$(dirname "$0")/../tools/lib.sh"

# avx_functions FILE: prints "function<TAB>class<TAB>instruction" for every vector instruction in
# FILE, class being avx512 for an EVEX encoding or a zmm or mask register and avx for the other VEX
# encodings and ymm registers; and on its last line "functions N", the number of functions
# disassembled.
avx_functions() {
  local disassembly errors=$work/objdump-errors
  # An archive of LTO objects holds the compiler's own format; GNU objdump cannot read clang's.
  if ! disassembly=$(objdump -d -C --insn-width=16 "$1" 2>"$errors"); then
    if [[ $1 == *.a ]] && ! grep -qv 'file format not recognized' "$errors"; then
      disassembly=""
    else
      cat "$errors" >&2
      fail "objdump could not read $1"
    fi
  fi
  awk '
    /^[0-9a-f]+ <.*>:$/ { name = substr($0, index($0, "<") + 1); sub(/>:$/, "", name); functions++; next }
    /^ +[0-9a-f]+:\t/ {
      split($0, field, "\t"); text = field[3]
      count = split(field[2], byte, " ")
      first = 1
      while (first < count && byte[first] ~ /^(26|2e|36|3e|64|65|66|67|f0|f2|f3)$/) first++
      if (byte[first] == "62" || text ~ /%zmm[0-9]|%k[0-7]/) print name "\tavx512\t" text
      else if (byte[first] ~ /^c[45]$/ || text ~ /%ymm[0-9]/) print name "\tavx\t" text
    }
    END { print "functions " functions + 0 }' <<<"$disassembly"
}

# Each kernel's own functions, as grep patterns for the lines avx_functions prints: those whose
# name (with its return type, for a template) holds the kernel's namespace, where its primitives
# lie and on which the generic code's entry functions are instantiated
# (mindist::internal::generic::Entries<mindist::internal::avx2::(anonymous namespace)::Avx2>::...).
avx2_kernel=(-e $'^[^\t]*mindist::internal::avx2::')
avx512_kernel=(-e $'^[^\t]*mindist::internal::avx512::')

check() {
  local file listing found outside wide symbols seen_avx2=0 seen_avx512=0 has_avx512=0
  for file in "$@"; do
    listing=$(avx_functions "$file")
    if [ "$(tail -n 1 <<<"$listing")" = "functions 0" ]; then
      echo "$file: no machine code (LTO objects), passed over"
      continue
    fi
    found=$(sed '$d' <<<"$listing")
    outside=$(grep -v "${avx2_kernel[@]}" <<<"$found" | grep -v "${avx512_kernel[@]}" || true)
    [ -z "$outside" ] || { head -n 20 <<<"$outside"; fail "$file: AVX code outside the vector kernels"; }
    wide=$(grep -P '^[^\t]*\tavx512\t' <<<"$found" | grep -v "${avx512_kernel[@]}" || true)
    [ -z "$wide" ] || { head -n 20 <<<"$wide"; fail "$file: AVX-512 code outside the AVX-512 kernel"; }
    if grep -q "${avx2_kernel[@]}" <<<"$found"; then seen_avx2=1; fi
    # Here-strings rather than pipes into grep -q, whose early exit would fail the pipe.
    wide=$(grep "${avx512_kernel[@]}" <<<"$found" || true)
    if grep -qP '^[^\t]*\tavx512\t' <<<"$wide"; then seen_avx512=1; fi
    symbols=$(objdump -t -C "$file" 2>/dev/null || true)
    if grep -qF 'mindist::internal::avx512::kKernel' <<<"$symbols"; then has_avx512=1; fi
    if [ -z "$found" ]; then
      echo "$file: $(tail -n 1 <<<"$listing"), no AVX instruction"
    else
      echo "$file: $(tail -n 1 <<<"$listing"), $(wc -l <<<"$found") AVX instructions," \
        "$(grep -cP '^[^\t]*\tavx512\t' <<<"$found" || true) of them AVX-512, all in their kernels"
    fi
  done
  [ "$seen_avx2" -eq 1 ] || fail "the AVX2 kernel shows no AVX instruction in any file, so none could be seen"
  [ "$has_avx512" -eq 0 ] || [ "$seen_avx512" -eq 1 ] ||
    fail "the AVX-512 kernel shows no AVX-512 instruction in any file, so none could be seen"
}

# s390x: fails when any function but the vector-facility kernel's own (what lies in
# mindist::internal::s390x_vx, and the generic code instantiated on it) holds a vector instruction
# (a mnemonic that starts with v, or wf or wc, the vector facility's) or names a vector register,
# and when the kernel's functions show none, since then the check could not have seen one.
check_s390x() {
  local objdump=$1 file listing outside seen=0
  shift
  for file in "$@"; do
    listing=$("$objdump" -d -C "$file" | awk '
      /^[0-9a-f]+ <.*>:$/ { name = substr($0, index($0, "<") + 1); sub(/>:$/, "", name); next }
      /^ +[0-9a-f]+:\t/ {
        n = split($0, field, "\t"); text = field[n]
        if (text ~ /^(v[a-z]|wf|wc)/ || text ~ /%v[0-9]/) print name "\t" text
      }') || fail "$objdump could not read $file"
    outside=$(grep -v $'^[^\t]*mindist::internal::s390x_vx::' <<<"$listing" || true)
    [ -z "$outside" ] || { echo "$outside" | head -n 20; fail "$file: vector code outside the kernel"; }
    if [ -n "$listing" ]; then seen=1; fi
    echo "$file: $(grep -c . <<<"$listing" || true) vector instructions, all in the kernel"
  done
  [ "$seen" -eq 1 ] || fail "the s390x vector kernel shows no vector instruction, so none could be seen"
}

case $1 in
  check-s390x)
    shift
    check_s390x "$@"
    ;;
  check)
    shift
    check "$@"
    ;;
  builds)
    source_dir=$2 generator=$3 cxx=$4
    for build in "Debug" "Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON"; do
      read -r type options <<<"$build"
      dir=$work/$type
      # shellcheck disable=SC2086 # $options is empty or one flag
      cmake -S "$source_dir" -B "$dir" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_BUILD_TYPE="$type" $options -DMINDIST_BENCH=OFF -DMINDIST_INSTALL=OFF \
        >"$work/log" 2>&1 &&
        cmake --build "$dir" --target min-dist mindist_fuzzer >>"$work/log" 2>&1 ||
        { cat "$work/log"; fail "the $build build failed"; }
      echo "== $build"
      check "$dir/libmindist.a" "$dir/min-dist" "$dir/tests/mindist_fuzzer"
    done
    ;;
  *)
    fail "unknown mode $1"
    ;;
esac
