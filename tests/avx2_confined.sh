#!/usr/bin/env bash
# Checks that AVX code stays inside the AVX2 kernel: disassembles the built library and program and
# fails when any function other than the kernel's own (mindist::internal::ScanAvx2 and
# OnePassAvx2, and what lies in mindist::internal::avx2) holds a VEX- or EVEX-encoded instruction
# or touches a ymm or zmm register. It also fails when the kernel's functions show no such instruction in any of the files,
# since then the check could not have seen one anywhere.
#   avx2_confined.sh check FILE...
#       checks the given objects, archives and programs; one without machine code (an archive of
#       LTO objects) is passed over. A program may lack the kernel (link-time optimisation drops it
#       from min-dist, whose one call is too short for it), so give one that calls every kernel.
#   avx2_confined.sh builds SOURCE_DIR GENERATOR CXX
#       builds the library, the program and the fuzz target (which calls every kernel) in Debug and
#       with link-time optimisation, and checks each
set -euo pipefail

fail() {
  echo "FAIL: $*"
  exit 1
}

# avx_functions FILE: prints "function<TAB>instruction" for every AVX instruction in FILE, and on
# its last line "functions N", the number of functions disassembled.
avx_functions() {
  local disassembly errors
  errors=$(mktemp)
  # An archive of LTO objects holds the compiler's own format; GNU objdump cannot read clang's.
  if ! disassembly=$(objdump -d -C --no-show-raw-insn "$1" 2>"$errors"); then
    if [[ $1 == *.a ]] && ! grep -qv 'file format not recognized' "$errors"; then
      disassembly=""
    else
      cat "$errors" >&2
      fail "objdump could not read $1"
    fi
  fi
  rm -f "$errors"
  awk '
    /^[0-9a-f]+ <.*>:$/ { name = substr($0, index($0, "<") + 1); sub(/>:$/, "", name); functions++; next }
    /^ +[0-9a-f]+:\t/ {
      split($0, field, "\t"); text = field[2]; mnemonic = text; sub(/ .*/, "", mnemonic)
      # VEX and EVEX forms are the v-prefixed mnemonics; the few other v-instructions are the
      # virtualisation and segment-verification ones.
      vex = mnemonic ~ /^v/ && mnemonic !~ /^(verr|verw|vmcall|vmlaunch|vmresume|vmxon|vmxoff|vmread|vmwrite|vmptrld|vmptrst|vmclear|vmfunc|vmrun|vmload|vmsave|vmmcall)$/
      if (vex || text ~ /%[yz]mm[0-9]/) print name "\t" text
    }
    END { print "functions " functions + 0 }' <<<"$disassembly"
}

# The AVX2 kernel's own functions, as grep patterns for the lines avx_functions prints.
kernel=(-e '^mindist::internal::ScanAvx2(' -e '^mindist::internal::OnePassAvx2(' -e '^mindist::internal::avx2::')

check() {
  local file listing found outside seen=0
  for file in "$@"; do
    listing=$(avx_functions "$file")
    if [ "$(tail -n 1 <<<"$listing")" = "functions 0" ]; then
      echo "$file: no machine code (LTO objects), passed over"
      continue
    fi
    found=$(sed '$d' <<<"$listing")
    outside=$(grep -v "${kernel[@]}" <<<"$found" || true)
    [ -z "$outside" ] || { echo "$outside" | head -n 20; fail "$file: AVX code outside the AVX2 kernel"; }
    if grep -q "${kernel[@]}" <<<"$found"; then seen=1; fi
    if [ -z "$found" ]; then
      echo "$file: $(tail -n 1 <<<"$listing"), no AVX instruction"
    else
      echo "$file: $(tail -n 1 <<<"$listing"), $(wc -l <<<"$found") AVX instructions, all in the AVX2 kernel"
    fi
  done
  [ "$seen" -eq 1 ] || fail "the AVX2 kernel shows no AVX instruction in any file, so none could be seen"
}

case $1 in
  check)
    shift
    check "$@"
    ;;
  builds)
    source_dir=$2 generator=$3 cxx=$4
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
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
