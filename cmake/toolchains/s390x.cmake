# Debian s390x (big-endian): cross-compiled with g++-s390x-linux-gnu, run under qemu-s390x.
set(mindist_triple s390x-linux-gnu)
set(mindist_processor s390x)
set(mindist_emulator /usr/bin/qemu-s390x -L /usr/${mindist_triple})
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
