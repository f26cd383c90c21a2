# Debian i386: cross-compiled with g++-i686-linux-gnu. An x86-64 kernel runs i386 programs
# natively, so no emulator is needed; qemu-i386 would also hang in every death test (a program
# that forks and then aborts). The target's own dynamic loader starts each program with the
# target's libraries, so the machine needs no i386 packages of its own.
set(mindist_triple i686-linux-gnu)
set(mindist_processor i686)
set(mindist_emulator /usr/${mindist_triple}/lib/ld-linux.so.2 --library-path /usr/${mindist_triple}/lib)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
