# Cross build for 64-bit Windows with MinGW-w64 (posix thread model, static runtime).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and tools built for Windows run through Wine, by way of a runner that keeps Wine processes off
# ctest's output pipe (tests/support/wine_run.sh says why).
find_program(VELTA_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT VELTA_WINE)
  find_program(VELTA_WINE NAMES wine)
endif()
set(VELTA_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../tests/support/wine_run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VELTA_WINE_RUN};env;WINEDEBUG=-all;${VELTA_WINE}")
