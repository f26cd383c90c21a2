# Debian armhf: cross-compiled with g++-arm-linux-gnueabihf, run under qemu-arm.
set(mindist_triple arm-linux-gnueabihf)
set(mindist_processor armv7l)
set(mindist_emulator /usr/bin/qemu-arm -L /usr/${mindist_triple})
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
