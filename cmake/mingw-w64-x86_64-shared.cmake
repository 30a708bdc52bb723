# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with Debian's mingw-w64, linked against the
# compiler's runtime DLLs (libstdc++-6, libgcc_s_seh-1, libwinpthread-1),
# which then ship beside the executable. Qt for Windows and the window are
# built with it: Qt's DLLs and the window must share one C++ runtime, or an
# exception or a standard object that crosses a DLL boundary breaks.
# mingw-w64-x86_64.cmake adds static linking on top, for programs without
# DLLs of their own.
#
# The posix thread model is the one whose libstdc++ has std::thread and
# std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRAMSEL_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TRAMSEL_MINGW_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TRAMSEL_MINGW_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TRAMSEL_MINGW_TRIPLET}-windres REQUIRED)

# Headers and libraries come from the MinGW sysroot only, never from the
# host; programs (windres, code generators) come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TRAMSEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets CTest and gtest_discover_tests run the test executables under Wine.
find_program(TRAMSEL_WINE NAMES wine)
if(TRAMSEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRAMSEL_WINE})
endif()
