// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows desktop shows, asked through the system's own calls, for
// the end-to-end test under Wine:
//   desktop_probe titles      the titles of the visible top-level windows,
//                             one a line
//   desktop_probe clipboard   the clipboard's text
// Both print UTF-8 and end with status 1 when there is nothing to print.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

BOOL CALLBACK AddTitle(HWND window, LPARAM titles) {
  if (!IsWindowVisible(window)) return TRUE;
  const int length = GetWindowTextLengthW(window);
  if (length == 0) return TRUE;
  std::vector<wchar_t> title(static_cast<std::size_t>(length) + 1);
  const int copied = GetWindowTextW(window, title.data(), length + 1);
  reinterpret_cast<std::vector<std::string>*>(titles)->push_back(Utf8(title.data(), copied));
  return TRUE;
}

int PrintTitles() {
  std::vector<std::string> titles;
  EnumWindows(AddTitle, reinterpret_cast<LPARAM>(&titles));
  for (const std::string& title : titles) std::printf("%s\n", title.c_str());
  return titles.empty() ? 1 : 0;
}

int PrintClipboard() {
  if (!OpenClipboard(nullptr)) return 1;
  int status = 1;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      std::fputs(Utf8(text, static_cast<int>(wcslen(text))).c_str(), stdout);
      GlobalUnlock(data);
      status = 0;
    }
  }
  CloseClipboard();
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 2 && std::strcmp(argv[1], "titles") == 0) return PrintTitles();
  if (argc == 2 && std::strcmp(argv[1], "clipboard") == 0) return PrintClipboard();
  std::fprintf(stderr, "usage: desktop_probe titles | clipboard\n");
  return 2;
}
