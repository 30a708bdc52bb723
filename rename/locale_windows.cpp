// SPDX-License-Identifier: GPL-3.0-or-later
// Case mapping and collation on Windows: the system's own NLS functions for
// the user's locale, as Windows' own list boxes sort and map case.
#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <utility>

#include "internal/platform.h"
#include "internal/win32.h"

namespace tramsel::internal {

namespace {

constexpr DWORD kCaseFlags = LCMAP_LINGUISTIC_CASING;

// Maps count units for the user's locale; false when the system does not
// give back exactly count units.
bool MapUnits(DWORD flags, const wchar_t* units, int count, wchar_t* out) {
  return LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags | kCaseFlags, units, count, out, count,
                       nullptr, nullptr, 0) == count;
}

// One table per direction for the whole Basic Multilingual Plane, made with
// one call: TextUpper and TextLower map every character of every name, and a
// call into the system per character would cost more than the rest of the pipeline.
class CaseTable {
 public:
  static bool IsNoLetter(std::size_t unit) {
    return unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF);
  }

  explicit CaseTable(DWORD flags) : flags_(flags) {
    // Surrogates and NUL are no letters: stand-ins take their places in the
    // one call and they keep themselves.
    std::wstring units(0x10000, L'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      units[i] = IsNoLetter(i) ? L'a' : static_cast<wchar_t>(i);
    }
    std::wstring mapped(units.size(), L'\0');
    const bool whole = MapUnits(flags, units.data(), static_cast<int>(units.size()), mapped.data());
    for (std::size_t i = 0; i < table_.size(); ++i) {
      table_[i] = static_cast<char16_t>(i);
      if (IsNoLetter(i)) continue;
      if (whole) {
        table_[i] = static_cast<char16_t>(mapped[i]);
      } else {
        wchar_t one = units[i];
        wchar_t result = one;
        if (MapUnits(flags, &one, 1, &result)) table_[i] = static_cast<char16_t>(result);
      }
    }
  }

  char32_t Map(char32_t c) const {
    if (c < 0x10000) return table_[c];
    if (c > 0x10FFFF) return c;
    // Outside the plane, a pair of units: rare enough to ask each time.
    const std::u16string pair = ToUtf16(Text(1, c));
    std::array<wchar_t, 2> units{static_cast<wchar_t>(pair[0]), static_cast<wchar_t>(pair[1])};
    std::array<wchar_t, 2> out{};
    if (!MapUnits(flags_, units.data(), 2, out.data())) return c;
    const Text mapped =
        FromUtf16(std::u16string{static_cast<char16_t>(out[0]), static_cast<char16_t>(out[1])});
    return mapped.size() == 1 ? mapped[0] : c;
  }

 private:
  DWORD flags_;
  std::array<char16_t, 0x10000> table_{};
};

const CaseTable& UpperTable() {
  static const CaseTable table(LCMAP_UPPERCASE);
  return table;
}

const CaseTable& LowerTable() {
  static const CaseTable table(LCMAP_LOWERCASE);
  return table;
}

// The collation's sort key for a name: letter case ignored, accents
// counting. Empty for what the system cannot weigh.
std::string SortKey(const Text& name) {
  const std::u16string units = ToUtf16(name);
  if (units.empty()) return {};
  const std::wstring wide(units.begin(), units.end());
  constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
  const int size = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, wide.data(),
                                 static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr, 0);
  if (size <= 0) return {};
  std::string key(static_cast<std::size_t>(size), '\0');
  // The sort key is bytes, though the call is declared for wide characters.
  const int written =
      LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, wide.data(), static_cast<int>(wide.size()),
                    reinterpret_cast<LPWSTR>(key.data()), size, nullptr, nullptr, 0);
  if (written <= 0) return {};
  key.resize(static_cast<std::size_t>(written));
  if (!key.empty() && key.back() == '\0') key.pop_back();
  return key;
}

}  // namespace

char32_t UpperChar(char32_t c) { return UpperTable().Map(c); }

char32_t LowerChar(char32_t c) { return LowerTable().Map(c); }

// The keys are made at the end here: nothing to do while names are read.
bool HasListOrderRanks(NativeView) { return false; }

struct ListOrderMaker::State {};
ListOrderMaker::ListOrderMaker() = default;
ListOrderMaker::~ListOrderMaker() = default;
void ListOrderMaker::Expect(std::size_t) {}
void ListOrderMaker::Add(NativeView) {}
void ListOrderMaker::Sort(const NativeNames& names, std::vector<std::uint32_t>& order) {
  SortInListOrder(names, order);
}

void SortInListOrder(const NativeNames& names, std::vector<std::uint32_t>& order) {
  // One sort key per name, then a sort of indices: far cheaper than asking
  // CompareStringEx n log n times.
  std::vector<std::string> keys(order.size());
  std::vector<std::uint32_t> positions(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    keys[k] = SortKey(names[order[k]]);
    positions[k] = static_cast<std::uint32_t>(k);
  }
  std::sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
    // std::string compares its bytes unsigned, as sort keys are meant.
    if (const int c = keys[a].compare(keys[b]); c != 0) return c < 0;
    return names[order[a]] < names[order[b]];
  });
  std::vector<std::uint32_t> sorted;
  sorted.reserve(order.size());
  for (const std::uint32_t k : positions) sorted.push_back(order[k]);
  order = std::move(sorted);
}

}  // namespace tramsel::internal
