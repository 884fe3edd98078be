# Real-mode DOS programs built with the host GCC: -m16 code for a 386 or
# later, no C library of the host, an MZ executable written by GNU ld through
# dos/qdd2.ld. The 32-bit multilib headers of g++-multilib supply the
# declarations; dos/ supplies the functions behind them.
#   cmake --preset dos && cmake --build --preset dos
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

# The compiler checks would try to link a program against the host's C library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Frames aligned to 4 bytes, not 16: nothing here needs more, and the
# program's stack is 2 KB.
set(_qd_dos_flags "-m16 -march=i386 -ffreestanding -fno-pic -fno-stack-protector -fno-asynchronous-unwind-tables -ffunction-sections -fdata-sections -fno-tree-loop-distribute-patterns -mpreferred-stack-boundary=2")
set(CMAKE_C_FLAGS_INIT "${_qd_dos_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_qd_dos_flags} -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-use-cxa-atexit")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -Wl,--gc-sections -Wl,--no-warn-rwx-segments")

set(QD_DOS ON CACHE BOOL "Build the real-mode DOS program" FORCE)
