# Cross-builds the 32-bit Windows program with the mingw-w64 i686 compiler.
# Tests of the cross build run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(SUMVANE_MINGW i686-w64-mingw32)
# The posix thread model, whose C++ library has std::mutex for GoogleTest;
# its pthread library is linked in statically like the rest.
find_program(CMAKE_CXX_COMPILER NAMES ${SUMVANE_MINGW}-g++-posix ${SUMVANE_MINGW}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${SUMVANE_MINGW}-gcc-posix ${SUMVANE_MINGW}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${SUMVANE_MINGW}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${SUMVANE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program of the build, tests included, carries its C++ run-time and
# needs no DLL beyond the system's; ASLR and DEP are on.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ -Wl,--dynamicbase -Wl,--nxcompat")

find_program(SUMVANE_WINE NAMES wine)
if(SUMVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SUMVANE_WINE})
endif()
