// Case mapping and collation on POSIX: ICU's C API, for the user's locale.
#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>

#include "rename/platform.h"

namespace tramsel::platform {

namespace {

// The collation locale as POSIX programs pick it: LC_ALL, then LC_COLLATE,
// then LANG; "cs_CZ.UTF-8@euro" becomes "cs_CZ", "C" and "POSIX" the root.
std::string UserCollationLocale() {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    value = std::getenv(name);
    if (value != nullptr && *value != '\0') break;
    value = nullptr;
  }
  std::string locale = value != nullptr ? value : "";
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") locale.clear();
  return locale;
}

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorPointer = std::unique_ptr<UCollator, CollatorCloser>;

// Reopened only when the locale in the environment changes.
UCollator* ListCollator() {
  static std::string opened_for = "\x01";
  static CollatorPointer collator;
  const std::string locale = UserCollationLocale();
  if (locale != opened_for || !collator) {
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(ucol_open(locale.c_str(), &status));
    if (U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      collator.reset(ucol_open("", &status));
    }
    if (collator) {
      // Secondary strength: letter case does not count, accents do.
      ucol_setStrength(collator.get(), UCOL_SECONDARY);
    }
    opened_for = locale;
  }
  return collator.get();
}

void AppendUtf16(const Text& text, std::u16string& out) {
  out.clear();
  for (char32_t c : text) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      out.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    } else if (c > 0x10FFFF) {
      out.push_back(u'\uFFFD');
    } else {
      // Lone surrogates (the placeholders of invalid bytes) pass as they
      // are; ICU gives them a weight of their own.
      out.push_back(static_cast<char16_t>(c));
    }
  }
}

}  // namespace

char32_t UpperChar(char32_t c) {
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t LowerChar(char32_t c) {
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

void SortInListOrder(std::vector<Text>& names) {
  UCollator* collator = ListCollator();
  if (collator == nullptr) {
    std::sort(names.begin(), names.end());
    return;
  }
  // One sort key per name, then a sort of indices: far cheaper than
  // comparing with the collator n log n times.
  std::vector<std::string> keys(names.size());
  std::u16string utf16;
  std::string buffer(256, '\0');
  for (std::size_t i = 0; i < names.size(); ++i) {
    AppendUtf16(names[i], utf16);
    const auto length = static_cast<int32_t>(utf16.size());
    auto* out = reinterpret_cast<uint8_t*>(buffer.data());
    int32_t needed = ucol_getSortKey(collator, utf16.data(), length, out,
                                     static_cast<int32_t>(buffer.size()));
    if (needed > static_cast<int32_t>(buffer.size())) {
      buffer.resize(static_cast<std::size_t>(needed));
      out = reinterpret_cast<uint8_t*>(buffer.data());
      needed = ucol_getSortKey(collator, utf16.data(), length, out, needed);
    }
    // The key ends in a zero byte, which is left out.
    keys[i].assign(buffer.data(), needed > 0 ? needed - 1 : 0);
  }
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (const int c = keys[a].compare(keys[b]); c != 0) return c < 0;
    return names[a] < names[b];
  });
  std::vector<Text> sorted;
  sorted.reserve(names.size());
  for (std::size_t i : order) sorted.push_back(std::move(names[i]));
  names = std::move(sorted);
}

}  // namespace tramsel::platform
