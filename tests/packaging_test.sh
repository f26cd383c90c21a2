#!/usr/bin/env bash
# Checks what users of an installation, a parent project or a Debian package get.
#   packaging_test.sh install BUILD_DIR CONSUMER_DIR GENERATOR CXX LIBDIR VERSION
#       installs into a temporary prefix, checks the files, builds the consumer with find_package
#       and with pkg-config, and checks that the version macros are VERSION
#   packaging_test.sh plain SOURCE_DIR GENERATOR CXX
#       configures as if GoogleTest and Google Benchmark were missing: the build says what it
#       skipped and gives the program; with the test packages required, the configure fails
#   packaging_test.sh subdirectory SOURCE_DIR CONSUMER_DIR GENERATOR CXX
#       builds the consumer with the source tree added by add_subdirectory, and checks that the
#       parent builds nothing it does not link and cannot include the program's headers
#   packaging_test.sh reproducible SOURCE_DIR PACKAGE_DIR
#       builds the packages with the `package` workflow preset twice, from copies of the source at
#       different paths, compares them and keeps the first build's in PACKAGE_DIR
#   packaging_test.sh deb PACKAGE_DIR LIBDIR
#       checks the contents of the packages in PACKAGE_DIR and runs the packaged program, and that
#       the development package's version macros are its version
#   packaging_test.sh c BUILD_DIR CONSUMER_DIR GENERATOR CC LIBDIR
#       installs into a temporary prefix and builds the C consumer as C99 with CC, with
#       find_package in a project of C alone and with pkg-config
#   packaging_test.sh stdlib BUILD_DIR CONSUMER_DIR GENERATOR CXX CXXFLAGS LIBDIR
#       installs into a temporary prefix and builds the C++ consumer with CXX and CXXFLAGS instead
#       of the build's own, for the other standard library, with find_package and with pkg-config
source "$(dirname "$0")/../tools/lib.sh"
mode=$1
shift
sentence='Minimum distance between 3 and 6 is 4'

# expect_output WANT COMMAND...: runs COMMAND and compares its standard output with WANT exactly.
expect_output() {
  local want=$1
  shift
  local got
  got=$("$@")
  [ "$got" = "$want" ] || fail "$* printed '$got', not '$want'"
}

# configure_consumer CONSUMER_DIR GENERATOR CXX ARGS...: configures the consumer in $work/consumer.
configure_consumer() {
  local consumer_dir=$1 generator=$2 cxx=$3
  shift 3
  cmake -S "$consumer_dir" -B "$work/consumer" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" "$@" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "consumer did not configure"; }
}

build_consumer() {
  configure_consumer "$@"
  cmake --build "$work/consumer" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "consumer did not build"; }
  expect_output 1 "$work/consumer/consumer"
}

# in_list FILE PATH: PATH is one of the entries `dpkg-deb -c` listed in FILE.
in_list() { awk -v want="$2" '$NF == want { found = 1 } END { exit !found }' "$1"; }

case $mode in
  install)
    build_dir=$1 consumer_dir=$2 generator=$3 cxx=$4 libdir=$5 version=$6
    prefix=$work/prefix
    cmake --install "$build_dir" --prefix "$prefix" >/dev/null
    for file in bin/min-dist include/mindist/search.hpp share/man/man1/min-dist.1.gz \
      share/doc/min-dist/copyright share/doc/min-dist/changelog.gz \
      share/doc/libmindist-dev/copyright share/doc/libmindist-dev/changelog.gz \
      "$libdir/libmindist.a" "$libdir/pkgconfig/mindist.pc" \
      "$libdir/cmake/mindist/mindistConfig.cmake" \
      "$libdir/cmake/mindist/mindistConfigVersion.cmake" \
      "$libdir/cmake/mindist/mindistTargets.cmake"; do
      [ -e "$prefix/$file" ] || fail "$file not installed"
    done
    expect_output "$sentence" "$prefix/bin/min-dist"
    build_consumer "$consumer_dir" "$generator" "$cxx" -DCMAKE_PREFIX_PATH="$prefix"
    # pkg-config, as a user without CMake would: the file must point into this prefix.
    export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
    expect_output "$version" pkg-config --modversion mindist
    [ "$(realpath "$(pkg-config --variable=libdir mindist)")" = "$(realpath "$prefix/$libdir")" ] ||
      fail "pkg-config's libdir is not $prefix/$libdir"
    # shellcheck disable=SC2046,SC2086 # the flags are meant to split into words
    "$cxx" ${CXXFLAGS:-} -std=c++20 -o "$work/pc-consumer" "$consumer_dir/main.cpp" \
      $(pkg-config --cflags --libs mindist) ${LDFLAGS:-} || fail "the consumer did not build with pkg-config"
    expect_output 1 "$work/pc-consumer"
    # The version macros are the package's version.
    printf '%s\n' '#include <mindist/search.hpp>' '#include <cstdio>' \
      'int main() { std::printf("%d.%d.%d %s", MINDIST_VERSION_MAJOR, MINDIST_VERSION_MINOR,' \
      '                         MINDIST_VERSION_PATCH, MINDIST_VERSION); }' >"$work/version.cpp"
    # shellcheck disable=SC2046,SC2086 # the flags are meant to split into words
    "$cxx" ${CXXFLAGS:-} -std=c++20 -o "$work/version" "$work/version.cpp" \
      $(pkg-config --cflags mindist) ${LDFLAGS:-} || fail "a program printing the version did not build"
    expect_output "$version $version" "$work/version"
    ;;
  c)
    build_dir=$1 consumer_dir=$2 generator=$3 cc=$4 libdir=$5
    # The build's linker flags are for its C++ programs (-stdlib=libc++, say), not for C.
    unset LDFLAGS
    prefix=$work/prefix
    cmake --install "$build_dir" --prefix "$prefix" >/dev/null
    for file in include/mindist/search.h include/mindist/version.h; do
      [ -e "$prefix/$file" ] || fail "$file not installed"
    done
    cmake -S "$consumer_dir/c" -B "$work/c-consumer" -G "$generator" -DCMAKE_C_COMPILER="$cc" \
      -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" 2>&1 ||
      { cat "$work/configure.log"; fail "the C consumer did not configure"; }
    cmake --build "$work/c-consumer" >"$work/build.log" 2>&1 ||
      { cat "$work/build.log"; fail "the C consumer did not build with find_package"; }
    expect_output '1 1' "$work/c-consumer/c_consumer"
    export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
    # shellcheck disable=SC2046,SC2086 # the flags are meant to split into words
    "$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror -o "$work/pc-c-consumer" "$consumer_dir/main.c" \
      $(pkg-config --cflags --libs mindist) ||
      fail "the C consumer did not build with pkg-config"
    expect_output '1 1' "$work/pc-c-consumer"
    ;;
  stdlib)
    build_dir=$1 consumer_dir=$2 generator=$3 cxx=$4 cxxflags=$5 libdir=$6
    # The build's own flags name its standard library; the consumer is built for the other one.
    unset CXXFLAGS LDFLAGS
    prefix=$work/prefix
    cmake --install "$build_dir" --prefix "$prefix" >/dev/null
    build_consumer "$consumer_dir" "$generator" "$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" \
      -DCMAKE_PREFIX_PATH="$prefix"
    export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
    # shellcheck disable=SC2046,SC2086 # the flags are meant to split into words
    "$cxx" $cxxflags -std=c++20 -o "$work/pc-consumer" "$consumer_dir/main.cpp" \
      $(pkg-config --cflags --libs mindist) ||
      fail "the consumer did not build with pkg-config and $cxx $cxxflags"
    expect_output 1 "$work/pc-consumer"
    ;;
  plain)
    source_dir=$1 generator=$2 cxx=$3
    without=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
    cmake -S "$source_dir" -B "$work/plain" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
      "${without[@]}" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure failed"; }
    # One line says what was skipped, and it names both packages (what else a machine lacks, such
    # as clang++ with libc++, it may name too).
    skipped=$(grep -- '^-- min-dist:' "$work/configure.log") ||
      { cat "$work/configure.log"; fail "no line says what was skipped"; }
    [ "$(wc -l <<<"$skipped")" -eq 1 ] || fail "more than one line of what was skipped: $skipped"
    for item in 'the unit and program tests (GoogleTest not found)' \
      'the benchmarks (Google Benchmark not found)'; do
      [[ $skipped == "-- min-dist: skipping "*"$item"* ]] || fail "'$skipped' does not name $item"
    done
    cmake --build "$work/plain" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build failed"; }
    expect_output "$sentence" "$work/plain/min-dist"
    if cmake -S "$source_dir" -B "$work/required" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
      "${without[@]}" -DMINDIST_REQUIRE_TEST_PACKAGES=ON >"$work/required.log" 2>&1; then
      fail "the configure passed with the test packages required but missing"
    fi
    grep -q 'GTest' "$work/required.log" ||
      { cat "$work/required.log"; fail "the configure failed for another reason than GoogleTest"; }
    ;;
  subdirectory)
    source_dir=$1 consumer_dir=$2 generator=$3 cxx=$4
    build_consumer "$consumer_dir" "$generator" "$cxx" -DMINDIST_SOURCE_DIR="$source_dir"
    # The parent's `all` built the library it links and nothing else of ours.
    for target in min-dist tests/mindist_tests tests/mindist_fuzzer bench/mindist_bench; do
      [ ! -e "$work/consumer/mindist/$target" ] || fail "the parent project built $target"
    done
    [ -e "$work/consumer/mindist/libmindist.a" ] || fail "the parent project did not build the library"
    # The program's own headers are out of reach.
    if cmake --build "$work/consumer" --target internal_header >"$work/probe.log" 2>&1; then
      fail "a parent project could include report.hpp"
    fi
    # Compilers word a missing header differently; each names it.
    grep -q 'report\.hpp' "$work/probe.log" ||
      { cat "$work/probe.log"; fail "the probe failed for another reason than the missing header"; }
    ;;
  deb)
    package_dir=$1 libdir=$2
    runtime=$(ls "$package_dir"/min-dist_*_*.deb)
    development=$(ls "$package_dir"/libmindist-dev_*_*.deb)
    dpkg-deb -c "$runtime" >"$work/runtime.txt"
    dpkg-deb -c "$development" >"$work/development.txt"
    for file in ./usr/bin/min-dist ./usr/share/man/man1/min-dist.1.gz \
      ./usr/share/doc/min-dist/copyright ./usr/share/doc/min-dist/changelog.gz; do
      in_list "$work/runtime.txt" "$file" || fail "$file not in $(basename "$runtime")"
    done
    for file in ./usr/include/mindist/search.hpp "./usr/$libdir/libmindist.a" \
      "./usr/$libdir/cmake/mindist/mindistConfig.cmake" "./usr/$libdir/pkgconfig/mindist.pc" \
      ./usr/share/doc/libmindist-dev/copyright ./usr/share/doc/libmindist-dev/changelog.gz; do
      in_list "$work/development.txt" "$file" || fail "$file not in $(basename "$development")"
    done
    dpkg-deb -f "$runtime" Depends | grep -q '^libc6' || fail "runtime package does not depend on libc6"
    in_list "$work/development.txt" ./usr/include/mindist/search.h ||
      fail "./usr/include/mindist/search.h not in $(basename "$development")"
    # The development package's header carries the package's version.
    package_version=$(dpkg-deb -f "$development" Version)
    dpkg-deb --fsys-tarfile "$development" | tar -xOf - ./usr/include/mindist/version.h |
      grep -qxF "#define MINDIST_VERSION \"$package_version\"" ||
      fail "the installed <mindist/version.h> does not carry the package's version $package_version"
    # Each package's description names both searches and points to the other package.
    for want in mindist::minDist mindist::minDistOnePass 'min-dist(1)'; do
      dpkg-deb -f "$development" Description | grep -qF -- "$want" ||
        fail "$(basename "$development")'s description does not name $want"
    done
    dpkg-deb -f "$runtime" Description | grep -qF libmindist-dev ||
      fail "$(basename "$runtime")'s description does not name libmindist-dev"
    dpkg-deb -x "$runtime" "$work/root"
    expect_output "$sentence" "$work/root/usr/bin/min-dist"
    ;;
  reproducible)
    source_dir=$1 package_dir=$2
    # As Debian's tools set it: the time of the newest changelog entry.
    SOURCE_DATE_EPOCH=$(date -d "$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Date)" +%s)
    export SOURCE_DATE_EPOCH
    for copy in a/min-dist elsewhere/with/a/longer/path; do
      mkdir -p "$work/$copy"
      tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/$copy" -xf -
      (cd "$work/$copy" && cmake --workflow --preset package) >"$work/log" 2>&1 ||
        { cat "$work/log"; fail "the packages did not build in $copy"; }
    done
    count=0
    for deb in "$work"/a/min-dist/build/packages/*.deb; do
      other=$work/elsewhere/with/a/longer/path/build/packages/$(basename "$deb")
      cmp "$deb" "$other" || fail "$(basename "$deb") differs between the two builds"
      count=$((count + 1))
    done
    [ "$count" -eq 2 ] || fail "expected 2 packages, compared $count"
    rm -rf "$package_dir"
    mkdir -p "$package_dir"
    cp "$work"/a/min-dist/build/packages/*.deb "$package_dir/"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "ok $mode"
