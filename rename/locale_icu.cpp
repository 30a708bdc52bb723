// Case mapping and collation on POSIX: ICU's C API, for the user's locale.
#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <climits>
#include <cstdint>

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

void ToUtf16(const Text& text, std::u16string& out) {
  out.resize(text.size() * 2);
  std::size_t length = 0;
  for (char32_t c : text) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      out[length++] = static_cast<char16_t>(0xD7C0 + (c >> 10));
      out[length++] = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    } else {
      // Lone surrogates (the placeholders of invalid bytes) pass as they
      // are; ICU gives them a weight of their own.
      out[length++] = c > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(c);
    }
  }
  out.resize(length);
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
  // One sort key per name, all in one buffer, then a sort of small records
  // that point into it: far cheaper than comparing with the collator
  // n log n times, and kinder to the cache than one string per key.
  struct Key {
    std::size_t offset;
    std::size_t length;
    std::size_t index;
  };
  std::vector<Key> keys(names.size());
  std::string arena(names.size() * 24 + 64, '\0');
  std::size_t used = 0;
  std::u16string utf16;
  for (std::size_t i = 0; i < names.size(); ++i) {
    ToUtf16(names[i], utf16);
    const auto length = static_cast<int32_t>(utf16.size());
    int32_t needed = 0;
    for (;;) {
      auto* out = reinterpret_cast<uint8_t*>(arena.data() + used);
      const std::size_t room = arena.size() - used;
      needed = ucol_getSortKey(collator, utf16.data(), length, out,
                               static_cast<int32_t>(std::min<std::size_t>(room, INT32_MAX)));
      if (needed > 0 && static_cast<std::size_t>(needed) <= room) break;
      arena.resize(arena.size() * 2 + static_cast<std::size_t>(needed));
    }
    // The key ends in a zero byte, which is left out.
    const std::size_t key_length = needed > 0 ? static_cast<std::size_t>(needed) - 1 : 0;
    keys[i] = {used, key_length, i};
    used += key_length;
  }
  const char* base = arena.data();
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    const int c = std::string_view(base + a.offset, a.length)
                      .compare(std::string_view(base + b.offset, b.length));
    if (c != 0) return c < 0;
    return names[a.index] < names[b.index];
  });
  std::vector<Text> sorted;
  sorted.reserve(names.size());
  for (const Key& key : keys) sorted.push_back(std::move(names[key.index]));
  names = std::move(sorted);
}

}  // namespace tramsel::platform
