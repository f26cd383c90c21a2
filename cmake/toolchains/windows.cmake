# Windows x86-64: cross-compiled with MinGW-w64's GCC (g++-mingw-w64-x86-64-posix, the compilers
# built with POSIX threads, from winpthreads), run under Wine (wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(mindist_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mindist_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mindist_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mindist_triple}-windres)

# Headers, libraries and packages come from the target's directory; programs from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mindist_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs built here carry GCC's run-time libraries (libgcc, libstdc++, winpthread) inside
# them, so they start without the compiler's DLLs beside them (none is imported). The
# installed static library is unaffected: its consumers link as they choose.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Wine with its own configuration directory in the build tree, and quiet. Without the .NET and
# HTML engines, which it would offer to download when it creates that directory, without the menu
# builder, which would write desktop menu entries under $HOME, and without its debugger: when that
# starts on a crash, the crashed program exits with status 0; without it, with the exception's
# code (an access violation: 0xC0000005, 5 as a Linux exit status).
set(CMAKE_CROSSCOMPILING_EMULATOR
  /usr/bin/env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml,winedbg.exe,winemenubuilder.exe= /usr/lib/wine/wine64)
