# Debian ppc64el: cross-compiled with g++-powerpc64le-linux-gnu, run under qemu-ppc64le.
set(mindist_triple powerpc64le-linux-gnu)
set(mindist_processor ppc64le)
set(mindist_emulator /usr/bin/qemu-ppc64le -L /usr/${mindist_triple})
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
