# Debian armel (ARMv5TE, soft float): cross-compiled with g++-arm-linux-gnueabi, run under qemu-arm.
set(mindist_triple arm-linux-gnueabi)
set(mindist_processor armv5tel)
set(mindist_emulator /usr/bin/qemu-arm -L /usr/${mindist_triple})
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
