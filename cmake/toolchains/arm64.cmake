# Debian arm64: cross-compiled with g++-aarch64-linux-gnu, run under qemu-aarch64.
set(mindist_triple aarch64-linux-gnu)
set(mindist_processor aarch64)
set(mindist_emulator /usr/bin/qemu-aarch64 -L /usr/${mindist_triple})
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
