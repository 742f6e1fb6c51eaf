# Cross-builds the Linux program for 64-bit ARM with Debian's aarch64 GNU
# compiler. Tests of the cross build run under qemu's user-mode emulator,
# with the target's libraries from the cross toolchain's root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(SUMVANE_CROSS aarch64-linux-gnu)
find_program(CMAKE_CXX_COMPILER NAMES ${SUMVANE_CROSS}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${SUMVANE_CROSS}-gcc)

set(CMAKE_FIND_ROOT_PATH /usr/${SUMVANE_CROSS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(SUMVANE_QEMU NAMES qemu-aarch64-static qemu-aarch64)
if(SUMVANE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SUMVANE_QEMU} -L /usr/${SUMVANE_CROSS})
endif()
