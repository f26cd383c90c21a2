#!/usr/bin/env bash
# Installs the build tree under a temporary prefix, builds the MPI file example against it as a
# project of its own (find_package(mindist COMPONENTS mpi), mindist::mpi) and runs it on two
# ranks over three values, 3 0 6, whose pair lies across the ranks' boundary.
#   mpi_install_test.sh BUILD_DIR EXAMPLES_DIR GENERATOR CXX RUN...
source "$(dirname "$0")/../tools/lib.sh"
build=$1 examples=$2 generator=$3 cxx=$4
shift 4
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$examples" -B "$work/example" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$work/prefix" >"$work/log" 2>&1 || { cat "$work/log"; fail "configure"; }
cmake --build "$work/example" >"$work/log" 2>&1 || { cat "$work/log"; fail "build"; }
printf '\003\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\006\0\0\0\0\0\0\0' >"$work/values.bin"
actual=$("$@" 2 "$work/example/mpi_file" "$work/values.bin" 3 6) || fail "the example failed"
[ "$actual" = 2 ] || fail "the installed example printed '$actual', not 2"
echo "ok: mindist::mpi from the installation; the example printed 2"
