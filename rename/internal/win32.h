// SPDX-License-Identifier: GPL-3.0-or-later
// <windows.h> without its min/max macros and rarely used parts, and Win32's
// error codes as std::error_code, for the Windows files of the platform layer.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <system_error>

namespace tramsel::internal {

inline std::error_code Win32Error(DWORD error) {
  return {static_cast<int>(error), std::system_category()};
}

inline std::error_code LastError() { return Win32Error(GetLastError()); }

}  // namespace tramsel::internal
