// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/wine_paths.h"

#include <windows.h>

#include <memory>

namespace tramsel::testing {

namespace {

// Exported by Wine's kernel32 only; absent on Windows.
using DosFileNameFunction = WCHAR*(CDECL*)(const char*);

// Looked up at run time, since an import by name would keep the program from loading on Windows.
// The result is null there, and BuildTreePath has to test it before the call.
DosFileNameFunction WineDosFileName() {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return nullptr;
  return reinterpret_cast<DosFileNameFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_dos_file_name")));
}

std::wstring FromUtf8(const std::string& utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  // The first call only measures. The explicit size leaves out a terminator, so `length` is
  // exactly the text's.
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// Wine hands the converted path over in process heap memory, so `delete` or `free` would be wrong
// for it.
struct ProcessHeapFree {
  void operator()(WCHAR* memory) const { HeapFree(GetProcessHeap(), 0, memory); }
};

}  // namespace

// Only a path starting with "/" is converted; "C:\x", a relative path or a failed conversion comes
// back merely widened.
std::wstring BuildTreePath(const std::string& path) {
  if (path.empty() || path.front() != '/') return FromUtf8(path);
  const DosFileNameFunction convert = WineDosFileName();
  if (convert == nullptr) return FromUtf8(path);
  const std::unique_ptr<WCHAR, ProcessHeapFree> dos(convert(path.c_str()));
  return dos ? std::wstring(dos.get()) : FromUtf8(path);
}

}  // namespace tramsel::testing
