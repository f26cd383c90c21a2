# Cross build with one of Debian's cross toolchains (g++-TRIPLE, with the target's C library under
# /usr/TRIPLE), running the target's programs through the command the architecture's file names
# (qemu-user, or for i386 the target's own dynamic loader). An architecture's toolchain file sets
# these and includes this one:
#   mindist_triple      the GNU triple, which names the compilers and the target's directory
#   mindist_processor   CMAKE_SYSTEM_PROCESSOR for the target
#   mindist_emulator    the command that runs a target program on this machine, before its path
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${mindist_processor})
set(CMAKE_C_COMPILER ${mindist_triple}-gcc)
set(CMAKE_CXX_COMPILER ${mindist_triple}-g++)

# Headers, libraries and packages come from the target's directory; programs from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mindist_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${mindist_emulator})
