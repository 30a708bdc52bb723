# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by scripts/package and scripts/build-matrix: sets the array
# debian_cmake_flags to the compiler and linker flags of a Debian package
# build, as debhelper hands them to CMake (CPPFLAGS go with the compiler
# flags, since CMake does not read them), hardening included.
debian_flags_get() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
debian_cflags="$(debian_flags_get CFLAGS) $(debian_flags_get CPPFLAGS)"
debian_cxxflags="$(debian_flags_get CXXFLAGS) $(debian_flags_get CPPFLAGS)"
debian_ldflags=$(debian_flags_get LDFLAGS)
# Control-flow protection: newer dpkg-buildflags give it for amd64 (the
# "branch" feature); Debian 12's does not yet, and its g++ has it off.
if [[ $(dpkg --print-architecture) == amd64 && $debian_cxxflags != *-fcf-protection* ]]; then
  debian_cflags+=" -fcf-protection"
  debian_cxxflags+=" -fcf-protection"
fi
debian_cmake_flags=(-DCMAKE_C_FLAGS="$debian_cflags" -DCMAKE_CXX_FLAGS="$debian_cxxflags"
                    -DCMAKE_EXE_LINKER_FLAGS="$debian_ldflags"
                    -DCMAKE_SHARED_LINKER_FLAGS="$debian_ldflags")
