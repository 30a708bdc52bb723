// SPDX-License-Identifier: GPL-3.0-or-later
// The version record of a Windows executable: its VERSIONINFO resource
// (resources/tramsel.rc), through the system's own three calls.
#include <windows.h>

#include "version_record.h"

namespace tramsel {
namespace {

// wchar_t is 16 bits on Windows, so the UTF-16 units copy across one for one, surrogate pairs
// included.
std::wstring Wide(const Text& text) {
  const std::u16string units = ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

}  // namespace

// Zero means failure, such as a file without a version resource.
std::uint32_t VersionRecordSize(const Text& executable_path) {
  DWORD ignored = 0;
  return GetFileVersionInfoSizeW(Wide(executable_path).c_str(), &ignored);
}

// The caller sizes the buffer beforehand, from VersionRecordSize; it is not grown here.
bool ReadVersionRecord(const Text& executable_path, std::vector<char>& buffer) {
  return GetFileVersionInfoW(Wide(executable_path).c_str(), 0, static_cast<DWORD>(buffer.size()),
                             buffer.data()) != 0;
}

std::optional<std::string> QueryVersionValue(const std::vector<char>& buffer,
                                             std::string_view path) {
  std::wstring wide_path(path.begin(), path.end());  // the paths are ASCII
  void* value = nullptr;
  UINT length = 0;
  // On success value points into buffer itself, so there is nothing to free.
  if (!VerQueryValueW(buffer.data(), wide_path.c_str(), &value, &length) || value == nullptr) {
    return std::nullopt;
  }
  const auto* text = static_cast<const wchar_t*>(value);
  // For a string, length counts the closing NUL: "1.2" gives 4, cut here to 3.
  const int wide_length = static_cast<int>(wcsnlen(text, length));
  // The first call only measures; given an explicit length, it counts no NUL.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, wide_length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, wide_length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace tramsel
