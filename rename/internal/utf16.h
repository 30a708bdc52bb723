// Text to and from UTF-16, the form of names on Windows and of ICU. Lossless for every
// name the system can hold: a lone surrogate (which NTFS allows in a name)
// becomes that code point in Text and turns back into the same unit.
#pragma once

#include <string>

#include "rename/text.h"

namespace tramsel::detail {

inline bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

inline Text FromUtf16(std::u16string_view units) {
  Text text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      text.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      text.push_back(unit);
    }
  }
  return text;
}

// A code point past U+10FFFF has no UTF-16 form; it never comes from the
// system, and U+FFFD makes the system refuse or show it. Writes into `units`
// so that a loop over many names can reuse one buffer.
inline void ToUtf16(const Text& text, std::u16string& units) {
  units.clear();
  units.reserve(text.size());
  for (const char32_t c : text) {
    if (c < 0x10000) {
      units.push_back(static_cast<char16_t>(c));
    } else if (c <= 0x10FFFF) {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(u'\uFFFD');
    }
  }
}

inline std::u16string ToUtf16(const Text& text) {
  std::u16string units;
  ToUtf16(text, units);
  return units;
}

}  // namespace tramsel::detail
