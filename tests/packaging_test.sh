#!/usr/bin/env bash
# Checks what users of an installation or a package get.
#   packaging_test.sh install BUILD_DIR CONSUMER_DIR GENERATOR CXX LIBDIR
#       installs into a temporary prefix, checks the files, builds the consumer with find_package
#   packaging_test.sh subdirectory SOURCE_DIR CONSUMER_DIR GENERATOR CXX
#       builds the consumer with the source tree added by add_subdirectory
#   packaging_test.sh deb BUILD_DIR
#       builds the Debian packages, checks their contents and runs the packaged program
#   packaging_test.sh man PAGE
#       renders the man page and checks it renders without warnings
set -euo pipefail
mode=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sentence='Minimum distance between 3 and 6 is 4'

fail() {
  echo "FAIL: $*"
  exit 1
}

# expect_output WANT COMMAND...: runs COMMAND and compares its standard output with WANT exactly.
expect_output() {
  local want=$1
  shift
  local got
  got=$("$@")
  [ "$got" = "$want" ] || fail "$* printed '$got', not '$want'"
}

build_consumer() {
  local consumer_dir=$1 generator=$2 cxx=$3
  shift 3
  cmake -S "$consumer_dir" -B "$work/consumer" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" "$@" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "consumer did not configure"; }
  cmake --build "$work/consumer" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "consumer did not build"; }
  expect_output 1 "$work/consumer/consumer"
}

case $mode in
  install)
    build_dir=$1
    libdir=$5
    prefix=$work/prefix
    cmake --install "$build_dir" --prefix "$prefix" >/dev/null
    for file in bin/min-dist include/mindist/search.hpp share/man/man1/min-dist.1.gz \
      "$libdir/libmindist.a" "$libdir/cmake/mindist/mindistConfig.cmake" \
      "$libdir/cmake/mindist/mindistConfigVersion.cmake" \
      "$libdir/cmake/mindist/mindistTargets.cmake"; do
      [ -e "$prefix/$file" ] || fail "$file not installed"
    done
    expect_output "$sentence" "$prefix/bin/min-dist"
    build_consumer "$2" "$3" "$4" -DCMAKE_PREFIX_PATH="$prefix"
    ;;
  subdirectory)
    build_consumer "$2" "$3" "$4" -DMINDIST_SOURCE_DIR="$1"
    ;;
  deb)
    build_dir=$1
    (cd "$work" && cpack --config "$build_dir/CPackConfig.cmake" -G DEB >cpack.log 2>&1) ||
      { cat "$work/cpack.log"; fail "cpack failed"; }
    runtime=$(ls "$work"/min-dist_*_*.deb)
    development=$(ls "$work"/min-dist-dev_*_*.deb)
    dpkg-deb -c "$runtime" >"$work/runtime.txt"
    dpkg-deb -c "$development" >"$work/development.txt"
    for file in ./usr/bin/min-dist ./usr/share/man/man1/min-dist.1.gz; do
      grep -q " $file\$" "$work/runtime.txt" || fail "$file not in $(basename "$runtime")"
    done
    for file in ./usr/include/mindist/search.hpp ./usr/lib/libmindist.a \
      ./usr/lib/cmake/mindist/mindistConfig.cmake; do
      grep -q " $file\$" "$work/development.txt" || fail "$file not in $(basename "$development")"
    done
    dpkg-deb -f "$runtime" Depends | grep -q '^libc6' || fail "runtime package does not depend on libc6"
    dpkg-deb -x "$runtime" "$work/root"
    expect_output "$sentence" "$work/root/usr/bin/min-dist"
    ;;
  man)
    page=$1
    groff -man -Tutf8 -ww -P-cbou "$page" >"$work/page.txt" 2>"$work/warnings.txt"
    [ ! -s "$work/warnings.txt" ] || { cat "$work/warnings.txt"; fail "groff warned"; }
    for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES; do
      grep -q "^$section\$" "$work/page.txt" || fail "no section $section"
    done
    grep -qF "$sentence" "$work/page.txt" || fail "the page does not show the sentence"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "ok $mode"
