# Cross build for 64-bit Windows with Debian's mingw-w64, e.g.
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix thread model is the one whose libstdc++ has std::thread and
# std::mutex. Everything is linked statically, so the executables need no
# MinGW DLL beside them and run on any Windows (and under Wine) as they are.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRAMSEL_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TRAMSEL_MINGW_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TRAMSEL_MINGW_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TRAMSEL_MINGW_TRIPLET}-windres REQUIRED)

# Headers and libraries come from the MinGW sysroot only, never from the
# host; programs (windres, code generators) come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TRAMSEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Lets CTest and gtest_discover_tests run the test executables under Wine.
find_program(TRAMSEL_WINE NAMES wine)
if(TRAMSEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRAMSEL_WINE})
endif()
