// SPDX-License-Identifier: GPL-3.0-or-later
// Text as the wide strings of Win32 (UTF-16 in wchar_t), for the Windows
// files of the platform layer.
#pragma once

#include <string>
#include <string_view>

#include "rename/text.h"

namespace tramsel::internal {

inline std::wstring Wide(const Text& text) {
  const std::u16string units = ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

inline Text FromWide(std::wstring_view wide) {
  return FromUtf16(std::u16string(wide.begin(), wide.end()));
}

}  // namespace tramsel::internal
