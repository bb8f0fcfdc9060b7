# Cross-compiles for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu and
# runs the test programs under qemu-user (qemu-aarch64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static programs need no Arm dynamic loader registered on the host, so
# qemu-aarch64 runs them as they are, without -L or binfmt.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# qemu passes setrlimit(RLIMIT_AS) through to nobody (it would limit qemu
# itself), so tests that make an allocation fail by lowering the limit would
# allocate for real; a 4 GiB guest address space makes those allocations
# fail instead.
find_program(SKYLAG_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SKYLAG_QEMU_AARCH64} -R 0x100000000)
