# Debian mips64el (little-endian, 64-bit ABI): cross-compiled with g++-mips64el-linux-gnuabi64, run
# under qemu-mips64el.
set(mindist_triple mips64el-linux-gnuabi64)
set(mindist_processor mips64)
set(mindist_emulator /usr/bin/qemu-mips64el -L /usr/${mindist_triple})
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
