#!/usr/bin/env bash
# Checks what users of an installation, a parent project or a Debian package get.
#   packaging_test.sh install BUILD_DIR CONSUMER_DIR GENERATOR CXX LIBDIR VERSION
#       installs the build into a temporary prefix, checks the files and the program, builds the
#       consumers with find_package and with pkg-config and checks that the version macros are
#       VERSION; for a static library, that a shared library built over the archive with hidden
#       visibility exports no internals, for a shared one its soname and that it exports exactly
#       the C functions <mindist/search.h> declares
#   packaging_test.sh shared SOURCE_DIR CONSUMER_DIR GENERATOR CXX LIBDIR VERSION
#       the same for the library built shared from SOURCE_DIR
#   packaging_test.sh plain SOURCE_DIR GENERATOR CXX
#       configures as if GoogleTest and Google Benchmark were missing: the build says what it
#       skipped and gives the program; with the test packages required, the configure fails
#   packaging_test.sh subdirectory SOURCE_DIR CONSUMER_DIR GENERATOR CXX
#       builds the consumer with the source tree added by add_subdirectory, and checks that the
#       parent builds nothing it does not link and cannot include the program's headers
#   packaging_test.sh debian SOURCE_DIR PACKAGE_DIR CXX
#       builds the Debian packages with dpkg-buildpackage twice, from copies of the source's files
#       at different paths, the second without the tests (nocheck), compares them, keeps the first
#       build's in PACKAGE_DIR with its source package and .changes, checks their contents and builds the consumers against them,
#       static and shared
#   packaging_test.sh c BUILD_DIR CONSUMER_DIR GENERATOR CC LIBDIR
#       installs into a temporary prefix and builds the C consumer as C99 with CC, with
#       find_package in a project of C alone and with pkg-config
#   packaging_test.sh stdlib BUILD_DIR CONSUMER_DIR GENERATOR CXX CXXFLAGS LIBDIR
#       installs into a temporary prefix and builds the C++ consumer with CXX and CXXFLAGS instead
#       of the build's own, for the other standard library, with find_package and with pkg-config
# Output is captured before it is matched: grep -q leaving at the first match would end a writer
# piped into it by SIGPIPE, which pipefail turns into a failure.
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

# build_consumer CONSUMER_DIR GENERATOR CXX ARGS...: configures, builds and runs the consumer, and
# its parallel program where mindist::parallel is there to build it.
build_consumer() {
  configure_consumer "$@"
  cmake --build "$work/consumer" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "consumer did not build"; }
  expect_output 1 "$work/consumer/consumer"
  if [ -e "$work/consumer/parallel_consumer" ]; then
    "$work/consumer/parallel_consumer" >/dev/null || fail "the parallel consumer failed"
  fi
}

# links_kind BINARY KIND PREFIX: BINARY loads libmindist.so.N from PREFIX when KIND is shared, and
# no libmindist when it is static.
links_kind() {
  local libraries
  libraries=$(ldd "$1") || fail "ldd $1 failed"
  case $2 in
    shared) [[ $libraries == *"libmindist.so."[0-9]*" => $3/"* ]] ||
      fail "$1 does not load libmindist from $3: $libraries" ;;
    static) [[ $libraries != *libmindist* ]] || fail "$1 loads libmindist: $libraries" ;;
  esac
}

# consumers CONSUMER_DIR GENERATOR CXX PREFIX LIBDIR KIND: builds and runs the C++ consumer against
# the KIND (static or shared) library installed under PREFIX, through find_package and through
# pkg-config (and, shared, its parallel program through mindist-parallel where that is installed).
consumers() {
  local consumer_dir=$1 generator=$2 cxx=$3 prefix=$4 libdir=$5 kind=$6
  rm -rf "$work/consumer"
  build_consumer "$consumer_dir" "$generator" "$cxx" -DCMAKE_PREFIX_PATH="$prefix" -DMINDIST_KIND="$kind"
  links_kind "$work/consumer/consumer" "$kind" "$prefix"
  # This build's compiler runs the parallel search on several threads where mindist::parallel is.
  if [ -e "$prefix/$libdir/cmake/mindist/mindist-parallel-targets.cmake" ]; then
    expect_output 1 "$work/consumer/parallel_consumer"
  fi
  export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig LD_LIBRARY_PATH=$prefix/$libdir
  [ "$(realpath "$(pkg-config --variable=libdir mindist)")" = "$(realpath "$prefix/$libdir")" ] ||
    fail "pkg-config's libdir is not $prefix/$libdir"
  local libs
  libs=$(pkg-config --libs mindist)
  [ "$kind" = shared ] || libs="-Wl,-Bstatic $libs -Wl,-Bdynamic"
  # shellcheck disable=SC2046,SC2086 # the flags are meant to split into words
  "$cxx" ${CXXFLAGS:-} -std=c++20 -o "$work/pc-consumer" "$consumer_dir/main.cpp" \
    $(pkg-config --cflags mindist) $libs ${LDFLAGS:-} || fail "the consumer did not build with pkg-config"
  expect_output 1 "$work/pc-consumer"
  links_kind "$work/pc-consumer" "$kind" "$prefix"
  if [ "$kind" = shared ] && [ -e "$prefix/$libdir/pkgconfig/mindist-parallel.pc" ]; then
    # shellcheck disable=SC2046,SC2086 # the flags are meant to split into words
    "$cxx" ${CXXFLAGS:-} -std=c++20 -o "$work/pc-parallel" "$consumer_dir/parallel.cpp" \
      $(pkg-config --cflags --libs mindist-parallel) ${LDFLAGS:-} ||
      fail "the parallel consumer did not build with pkg-config's mindist-parallel"
    expect_output 1 "$work/pc-parallel"
  fi
  unset LD_LIBRARY_PATH
}

# exports_c_interface LIBRARY HEADER SONAME: LIBRARY's soname is SONAME, and the symbols it exports
# are exactly the functions HEADER declares with MINDIST_API.
exports_c_interface() {
  local dynamic declared exported
  dynamic=$(objdump -p "$1") || fail "objdump -p $1 failed"
  [[ $dynamic =~ SONAME\ +([^[:space:]]+) && ${BASH_REMATCH[1]} == "$3" ]] ||
    fail "$1's soname is not $3"
  declared=$(sed -n 's/^MINDIST_API .*[^a-z0-9_]\(mindist_[a-z0-9_]*\)(.*/\1/p' "$2" | sort)
  [ "$(wc -l <<<"$declared")" -ge 33 ] || fail "$2 declares only: $declared"
  exported=$(nm -D --defined-only --format=just-symbols "$1" | sort) || fail "nm -D $1 failed"
  [ "$exported" = "$declared" ] ||
    fail "$1 exports other than the C functions: $(diff <(echo "$declared") <(echo "$exported"))"
}

# hides_internals CXX PREFIX LIBDIR: a shared library built with hidden visibility over the whole
# of PREFIX's libmindist.a exports the C functions and no mindist:: symbol.
hides_internals() {
  printf '%s\n' '#include <mindist/search.h>' \
    'int64_t Consumer(const int64_t* a, size_t n) { return mindist_min_dist(a, n, 3, 3, 6); }' \
    >"$work/hidden.cpp"
  "$1" -std=c++20 -fPIC -shared -fvisibility=hidden -fvisibility-inlines-hidden -I"$2/include" \
    -o "$work/libhidden.so" "$work/hidden.cpp" \
    -Wl,--whole-archive "$2/$3/libmindist.a" -Wl,--no-whole-archive ||
    fail "a shared library over libmindist.a did not build"
  local exported
  exported=$(nm -DC --defined-only "$work/libhidden.so") || fail "nm -D libhidden.so failed"
  [[ $exported == *" mindist_min_dist"* ]] || fail "libhidden.so exports no C function: $exported"
  [[ $exported != *mindist::* ]] ||
    fail "a shared library over libmindist.a exports: $(grep -F mindist:: <<<"$exported")"
}

case $mode in
  install | shared)
    build_dir=$1 consumer_dir=$2 generator=$3 cxx=$4 libdir=$5 version=$6
    if [ "$mode" = shared ]; then
      build_dir=$work/shared
      cmake -S "$1" -B "$build_dir" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" -DBUILD_SHARED_LIBS=ON \
        -DBUILD_TESTING=OFF -DMINDIST_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log"; fail "the shared build did not configure"; }
      cmake --build "$build_dir" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the shared build failed"; }
    fi
    prefix=$work/prefix
    cmake --install "$build_dir" --prefix "$prefix" >/dev/null
    kind=static major=${version%%.*}
    [ -e "$prefix/$libdir/libmindist.a" ] || kind=shared
    for file in bin/min-dist include/mindist/search.hpp share/man/man1/min-dist.1 \
      "$libdir/pkgconfig/mindist.pc" "$libdir/cmake/mindist/mindistConfig.cmake" \
      "$libdir/cmake/mindist/mindistConfigVersion.cmake" "$libdir/cmake/mindist/mindist-$kind-targets.cmake"; do
      [ -e "$prefix/$file" ] || fail "$file not installed"
    done
    # The program holds the library in either build.
    expect_output "$sentence" "$prefix/bin/min-dist"
    links_kind "$prefix/bin/min-dist" static "$prefix"
    # No $<LINK_ONLY:> left of the library's private links.
    targets=$(<"$prefix/$libdir/cmake/mindist/mindist-$kind-targets.cmake")
    [[ $targets != *'$<LINK_ONLY:>'* ]] || fail "the exported targets carry \$<LINK_ONLY:>"
    if [ "$kind" = static ]; then
      hides_internals "$cxx" "$prefix" "$libdir"
    else
      for file in libmindist.so "libmindist.so.$major"; do
        [ -e "$prefix/$libdir/$file" ] || fail "$libdir/$file not installed"
      done
      exports_c_interface "$prefix/$libdir/libmindist.so.$version" "$prefix/include/mindist/search.h" \
        "libmindist.so.$major"
    fi
    consumers "$consumer_dir" "$generator" "$cxx" "$prefix" "$libdir" "$kind"
    export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
    expect_output "$version" pkg-config --modversion mindist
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
    export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig LD_LIBRARY_PATH=$prefix/$libdir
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
    export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig LD_LIBRARY_PATH=$prefix/$libdir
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
  debian)
    source_dir=$1 package_dir=$2 cxx=$3
    # dpkg-buildpackage writes the packages beside the source tree, so each copy is a directory
    # of its own. The tracked files are copied, as a clean clone holds them.
    for copy in a/min-dist elsewhere/with/a/longer/path/min-dist; do
      mkdir -p "$work/$copy"
      git -C "$source_dir" ls-files -z | tar -C "$source_dir" --null -T - -cf - | tar -C "$work/$copy" -xf -
    done
    (cd "$work/a/min-dist" && DEB_BUILD_OPTIONS=parallel=8 dpkg-buildpackage -us -uc) \
      >"$work/a/log" 2>&1 || { cat "$work/a/log"; fail "the packages did not build"; }
    (cd "$work/elsewhere/with/a/longer/path/min-dist" &&
      DEB_BUILD_OPTIONS="parallel=8 nocheck" dpkg-buildpackage -us -uc -b) \
      >"$work/b.log" 2>&1 || { cat "$work/b.log"; fail "the packages did not build again"; }
    debs=("$work"/a/*.deb)
    [ "${#debs[@]}" -ge 3 ] || fail "expected at least 3 packages, found ${#debs[@]}"
    for deb in "${debs[@]}"; do
      cmp "$deb" "$work/elsewhere/with/a/longer/path/$(basename "$deb")" ||
        fail "$(basename "$deb") differs between the two builds"
    done
    rm -rf "$package_dir"
    mkdir -p "$package_dir"
    cp "$work"/a/min-dist_* "${debs[@]}" "$package_dir/"
    version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
    major=${version%%.*}
    arch=$(dpkg-architecture -qDEB_HOST_ARCH)
    libdir=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    lib=usr/$libdir
    runtime=$package_dir/min-dist_${version}_$arch.deb
    library=$package_dir/libmindist${major}_${version}_$arch.deb
    development=$package_dir/libmindist-dev_${version}_$arch.deb
    python=$package_dir/python3-mindist_${version}_$arch.deb
    declare -A files=(
      [$runtime]="usr/bin/min-dist usr/share/man/man1/min-dist.1.gz"
      [$library]="$lib/libmindist.so.$major $lib/libmindist.so.$version"
      [$development]="usr/include/mindist/search.hpp usr/include/mindist/search.h
        usr/include/mindist/parallel.hpp usr/include/mindist/version.h $lib/libmindist.a
        $lib/libmindist.so $lib/pkgconfig/mindist.pc $lib/pkgconfig/mindist-parallel.pc
        $lib/cmake/mindist/mindistConfig.cmake $lib/cmake/mindist/mindist-static-targets.cmake
        $lib/cmake/mindist/mindist-shared-targets.cmake
        $lib/cmake/mindist/mindist-parallel-targets.cmake"
      [$python]="usr/lib/python3/dist-packages/mindist/__init__.py
        usr/lib/python3/dist-packages/mindist/__init__.pyi usr/lib/python3/dist-packages/mindist/dask.py"
    )
    root=$work/root
    for deb in "$runtime" "$library" "$development" "$python"; do
      package=$(dpkg-deb -f "$deb" Package) || fail "$deb is no package"
      listing=$(dpkg-deb -c "$deb")
      for file in ${files[$deb]} "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz"; do
        awk -v want="./$file" '$6 == want { found = 1 } END { exit !found }' <<<"$listing" ||
          fail "$file not in $(basename "$deb")"
      done
      dpkg-deb -x "$deb" "$root"
    done
    # The development package depends on the shared library (whose symbols file debian/rules holds
    # to what it exports), the program on the C library alone, and each description points to
    # what the others hold.
    depends=$(dpkg-deb -f "$runtime" Depends)
    [[ $depends == libc6* && $depends != *libmindist* ]] || fail "min-dist depends on '$depends'"
    [[ $(dpkg-deb -f "$development" Depends) == *"libmindist$major (= $version)"* ]] ||
      fail "libmindist-dev does not depend on libmindist$major (= $version)"
    description=$(dpkg-deb -f "$development" Description)
    for want in mindist::minDist mindist::minDistOnePass 'min-dist(1)' libtbb-dev; do
      [[ $description == *"$want"* ]] || fail "$(basename "$development")'s description does not name $want"
    done
    [[ $(dpkg-deb -f "$runtime" Description) == *libmindist-dev* ]] ||
      fail "$(basename "$runtime")'s description does not name libmindist-dev"
    # The development package's header carries the package's version.
    grep -qxF "#define MINDIST_VERSION \"$version\"" "$root/usr/include/mindist/version.h" ||
      fail "the packaged <mindist/version.h> does not carry the package's version $version"
    exports_c_interface "$root/usr/$libdir/libmindist.so.$version" \
      "$root/usr/include/mindist/search.h" "libmindist.so.$major"
    expect_output "$sentence" "$root/usr/bin/min-dist"
    # The Python module, with Debian's own interpreter, on the packaged shared library.
    expect_output 1 env LD_LIBRARY_PATH="$root/usr/$libdir" PYTHONPATH="$root/usr/lib/python3/dist-packages" \
      /usr/bin/python3 -c 'import mindist; print(mindist.min_dist_one_pass([7, -1, 4], 3, 7, -1))'
    for kind in static shared; do
      consumers "$source_dir/tests/consumer" Ninja "$cxx" "$root/usr" "$libdir" "$kind"
    done
    hides_internals "$cxx" "$root/usr" "$libdir"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "ok $mode"
