// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/windows_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace tramsel {

namespace {

// Tests a single file name against the naming rules of Windows and reports the first one broken as
// a std::error_code. BrokenWindowsNameRule runs the checks in a fixed order, and make_error_code
// pairs the rule's number with the category here, whose message() turns it back into words. It
// sees one name at a time, so it never returns kCaseTwin.
class WindowsNameCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "tramsel.windows-name"; }
  std::string message(int value) const override {
    switch (static_cast<WindowsNameRule>(value)) {
      case WindowsNameRule::kReservedCharacter:
        return "a character Windows reserves";
      case WindowsNameRule::kDeviceName:
        return "a device name Windows reserves";
      case WindowsNameRule::kTrailingDotOrBlank:
        return "a trailing dot or blank";
      case WindowsNameRule::kCaseTwin:
        return "another file's name differs only in letter case";
    }
    return "unknown";
  }
};

}  // namespace

const std::error_category& WindowsNameCategory() {
  // One shared object, since std::error_category compares by address: a second instance would make
  // equal codes differ.
  static const WindowsNameCategoryImpl category;
  return category;
}

std::error_code make_error_code(WindowsNameRule rule) {
  return {static_cast<int>(rule), WindowsNameCategory()};
}

namespace internal {

namespace {

char32_t AsciiUpper(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

bool IsReservedCharacter(char32_t c) {
  return c < 0x20 || c == U'*' || c == U'?' || c == U'"' || c == U'<' || c == U'>' || c == U'|';
}

// Win32 takes the part before the first dot, its trailing blanks dropped,
// for a device: "nul", "NUL.txt", "con .tar.gz" and "COM1.jpg" all open one.
bool IsDeviceName(const Text& name) {
  Text base = name.substr(0, name.find(U'.'));
  // With nothing but blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // base is erased. "con .tar.gz" goes "con ", "con", then "CON" below.
  base.erase(base.find_last_not_of(U' ') + 1);
  for (char32_t& c : base) c = AsciiUpper(c);
  constexpr std::array<std::u32string_view, 6> kDevices = {U"CON", U"PRN",    U"AUX",
                                                           U"NUL", U"CONIN$", U"CONOUT$"};
  if (std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end()) return true;
  // COM0-COM9 and LPT0-LPT9, and the superscript digits Windows counts too.
  if (base.size() != 4 || (base.substr(0, 3) != U"COM" && base.substr(0, 3) != U"LPT")) {
    return false;
  }
  // Index 3 exists only because the size was checked above.
  const char32_t digit = base[3];
  return (digit >= U'0' && digit <= U'9') || digit == U'\u00B9' || digit == U'\u00B2' ||
         digit == U'\u00B3';
}

}  // namespace

std::error_code BrokenWindowsNameRule(const Text& name) {
  if (std::any_of(name.begin(), name.end(), IsReservedCharacter)) {
    return WindowsNameRule::kReservedCharacter;
  }
  // Comes before the trailing check, so "NUL." is reported as a device name.
  if (IsDeviceName(name)) return WindowsNameRule::kDeviceName;
  if (!name.empty() && (name.back() == U'.' || name.back() == U' ')) {
    return WindowsNameRule::kTrailingDotOrBlank;
  }
  // The zero code tests false: no rule broken, as for an empty name.
  return {};
}

}  // namespace internal

}  // namespace tramsel
