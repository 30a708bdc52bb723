// SPDX-License-Identifier: GPL-3.0-or-later
// Case mapping and collation on POSIX: ICU's C API, for the user's locale.
// Most of what a large list's order costs is the collator's sort key per
// name (1.6 to 2.6 us each on one thread, bench/README.md). Where every
// name allows it, the primary weights of its characters, looked up in a
// table of ranks, stand in for the key. What that costs: the table takes
// 23 to 28 ms to make from ICU's data, so a large directory has it made on
// a thread of its own while it is read; it holds only where ICU keeps one
// weight to a character, and one name outside it sends the whole list back
// to the collator's keys.
#include "internal/locale_icu.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/parallel_for.h"
#include "internal/platform.h"
#include "internal/sorted_runs.h"
#include "internal/tuning.h"

namespace tramsel::internal {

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

struct SetCloser {
  void operator()(USet* set) const { uset_close(set); }
};
using SetPointer = std::unique_ptr<USet, SetCloser>;

std::vector<std::uint8_t> SortKeyOf(const UCollator* collator, std::u16string_view text) {
  std::vector<std::uint8_t> key(64);
  for (;;) {
    const int32_t needed = ucol_getSortKey(collator, text.data(), static_cast<int32_t>(text.size()),
                                           key.data(), static_cast<int32_t>(key.size()));
    if (needed <= 0) return {};
    const bool fits = static_cast<std::size_t>(needed) <= key.size();
    key.resize(static_cast<std::size_t>(needed));
    if (fits) return key;
  }
}

using Kind = PrimaryRanks::Kind;
constexpr char32_t kCovered = PrimaryRanks::kCovered;

struct Found {
  Kind kind = Kind::kNone;
  std::uint32_t weight = 0;  // left-aligned, as the collator compares them
};

// What the collator gives one character or contraction at its first level.
class WeightFinder {
 public:
  // False where ICU cannot give what the finding needs.
  bool Open(const UCollator* collator) {
    collator_ = collator;
    UErrorCode status = U_ZERO_ERROR;
    first_level_ = CloneCollator(collator);
    if (!first_level_) return false;
    ucol_setStrength(first_level_.get(), UCOL_PRIMARY);
    nothing_ = SortKeyOf(collator, u"");
    // One iterator for every text: opening one costs more than its use.
    elements_.reset(ucol_openElements(collator, u"", 0, &status));
    return U_SUCCESS(status) && elements_;
  }

  Found Find(std::u16string_view text) {
    if (SortKeyOf(collator_, text) == nothing_) return {Kind::kIgnorable, 0};
    // Exactly one element with a primary weight; the second half of a long
    // weight comes as a continuation.
    UErrorCode code = U_ZERO_ERROR;
    ucol_setText(elements_.get(), text.data(), static_cast<int32_t>(text.size()), &code);
    int primaries = 0;
    for (int32_t element = ucol_next(elements_.get(), &code);
         element != UCOL_NULLORDER && U_SUCCESS(code);
         element = ucol_next(elements_.get(), &code)) {
      const auto bits = static_cast<std::uint32_t>(element);
      if ((bits & 0xC0) != 0xC0 && (bits >> 16) != 0) ++primaries;
    }
    if (U_FAILURE(code)) failed_ = true;
    if (primaries != 1) return {};
    // Its bytes in the sort key (reordered as the collator orders scripts);
    // 0, 1 and 2 end a level.
    std::uint32_t weight = 0;
    int bytes = 0;
    for (const std::uint8_t byte : SortKeyOf(first_level_.get(), text)) {
      if (byte <= 2) break;
      if (++bytes > 4) return {};
      weight |= static_cast<std::uint32_t>(byte) << (32 - 8 * bytes);
    }
    if (bytes == 0) return {};
    return {Kind::kRank, weight};
  }

  // Whether ICU failed on any text asked.
  bool Failed() const { return failed_; }

 private:
  const UCollator* collator_ = nullptr;
  CollatorPointer first_level_;
  std::vector<std::uint8_t> nothing_;
  std::unique_ptr<UCollationElements, decltype(&ucol_closeElements)> elements_{nullptr,
                                                                               &ucol_closeElements};
  bool failed_ = false;
};

// Every character of the table alone; a combining one has no weight of its
// own wherever it stands.
std::array<Found, kCovered> FoundAlone(WeightFinder& finder) {
  std::array<Found, kCovered> alone;
  for (char32_t c = 0; c < kCovered; ++c) {
    const auto code_point = static_cast<UChar32>(c);
    if (u_getCombiningClass(code_point) != 0 ||
        u_getIntPropertyValue(code_point, UCHAR_LEAD_CANONICAL_COMBINING_CLASS) != 0) {
      continue;
    }
    const auto unit = static_cast<char16_t>(c);
    alone[c] = finder.Find(std::u16string_view(&unit, 1));
  }
  return alone;
}

bool StringsOf(const USet* set, std::vector<std::u16string>& strings) {
  for (int32_t item = 0; item < uset_getItemCount(set); ++item) {
    UChar32 start = 0, end = 0;
    char16_t buffer[64];
    UErrorCode code = U_ZERO_ERROR;
    const int32_t length = uset_getItem(set, item, &start, &end, buffer, 64, &code);
    if (U_FAILURE(code)) return false;
    if (length > 0) strings.emplace_back(buffer, static_cast<std::size_t>(length));
  }
  return true;
}

// The collator's contractions, and the characters whose weight depends on
// the ones before them (the middle dot after "l"): those have no rank, and
// each ends a string of its contexts.
struct Contractions {
  std::vector<std::u16string> strings;
  std::array<bool, kCovered> in_context{};
};

bool ContractionsOf(const UCollator* collator, Contractions& found) {
  UErrorCode status = U_ZERO_ERROR;
  SetPointer contractions(uset_openEmpty());
  SetPointer with_prefixes(uset_openEmpty());
  ucol_getContractionsAndExpansions(collator, contractions.get(), nullptr, false, &status);
  ucol_getContractionsAndExpansions(collator, with_prefixes.get(), nullptr, true, &status);
  if (U_FAILURE(status)) return false;
  std::vector<std::u16string> context_strings;
  if (!StringsOf(contractions.get(), found.strings) ||
      !StringsOf(with_prefixes.get(), context_strings)) {
    return false;
  }
  for (const std::u16string& text : context_strings) {
    if (uset_containsString(contractions.get(), text.data(), static_cast<int32_t>(text.size()))) {
      continue;
    }
    const char32_t last = FromUtf16(text).back();
    if (last < kCovered) found.in_context[last] = true;
  }
  return true;
}

}  // namespace

CollatorPointer CloneCollator(const UCollator* collator) {
  UErrorCode status = U_ZERO_ERROR;
  CollatorPointer clone(ucol_clone(collator, &status));
  if (U_FAILURE(status)) clone.reset();
  return clone;
}

std::unique_ptr<PrimaryRanks> PrimaryRanks::Make(const UCollator* collator) {
  UErrorCode status = U_ZERO_ERROR;
  if (ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF ||
      U_FAILURE(status)) {
    return nullptr;
  }
  WeightFinder finder;
  if (!finder.Open(collator)) return nullptr;
  std::array<Found, kCovered> alone = FoundAlone(finder);
  Contractions contractions;
  if (!ContractionsOf(collator, contractions)) return nullptr;

  std::vector<std::uint32_t> weights;
  std::array<std::vector<std::pair<std::u32string, Found>>, kCovered> found_contractions;
  for (const std::u16string& text : contractions.strings) {
    const Text points = FromUtf16(text);
    const char32_t first = points.front();
    if (points.size() < 2 || first >= kCovered || contractions.in_context[first]) continue;
    found_contractions[first].emplace_back(points.substr(1), finder.Find(text));
  }
  for (char32_t c = 0; c < kCovered; ++c) {
    if (contractions.in_context[c]) alone[c] = {};
    if (alone[c].kind == Kind::kRank) weights.push_back(alone[c].weight);
    for (const auto& [rest, found] : found_contractions[c]) {
      if (found.kind == Kind::kRank) weights.push_back(found.weight);
    }
  }
  if (finder.Failed()) return nullptr;
  std::sort(weights.begin(), weights.end());
  weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
  if (weights.size() > 255) return nullptr;
  const auto mapping_of = [&](const Found& found) {
    Mapping mapping{found.kind, 0};
    if (found.kind == Kind::kRank) {
      mapping.rank = static_cast<std::uint8_t>(
          std::lower_bound(weights.begin(), weights.end(), found.weight) - weights.begin() + 1);
    }
    return mapping;
  };
  auto ranks = std::make_unique<PrimaryRanks>();
  for (char32_t c = 0; c < kCovered; ++c) {
    ranks->alone_[c] = mapping_of(alone[c]);
    auto& list = found_contractions[c];
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [rest, found] : list)
      ranks->contractions_[c].push_back({rest, mapping_of(found)});
  }
  return ranks;
}

void ListCollation::JoinMaking() {
  if (!making) return;
  try {
    making->Join();
  } catch (...) {
    made_apart.reset();  // no ranks then: the collator's keys serve
  }
  making.reset();
  apart_collator.reset();
  ranks = std::move(made_apart);
  ranks_made = true;
}

ListCollation::~ListCollation() {
  if (making) making->Join();
}

ListCollation& CurrentListCollation() {
  static ListCollation current;
  const std::string locale = UserCollationLocale();
  if (locale != current.opened_for || !current.collator) {
    current.JoinMaking();
    UErrorCode status = U_ZERO_ERROR;
    current.collator.reset(ucol_open(locale.c_str(), &status));
    if (U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      current.collator.reset(ucol_open("", &status));
    }
    if (current.collator) {
      // Secondary strength: letter case does not count, accents do.
      ucol_setStrength(current.collator.get(), UCOL_SECONDARY);
    }
    current.opened_for = locale;
    current.ranks_made = false;
    current.ranks.reset();
  }
  return current;
}

void StartMakingRanks(ListCollation& current) {
  if (current.ranks_made || current.making || !current.collator) return;
  current.apart_collator = CloneCollator(current.collator.get());
  if (!current.apart_collator) return;
  current.making = std::make_unique<WorkerThread>(
      [&current, collator = current.apart_collator.get()](const std::stop_token&) {
        current.made_apart = PrimaryRanks::Make(collator);
      });
}

const PrimaryRanks* RanksOf(ListCollation& current) {
  current.JoinMaking();
  if (!current.ranks_made && current.collator) {
    current.ranks = PrimaryRanks::Make(current.collator.get());
    current.ranks_made = true;
  }
  return current.ranks.get();
}

int CollatorOrder(const UCollator* collator, NativeView a, NativeView b) {
  std::u16string a_units(a.size(), u'\0'), b_units(b.size(), u'\0');
  a_units.resize(Utf8ToUtf16(a, a_units.data()));
  b_units.resize(Utf8ToUtf16(b, b_units.data()));
  return ucol_strcoll(collator, a_units.data(), static_cast<int32_t>(a_units.size()),
                      b_units.data(), static_cast<int32_t>(b_units.size()));
}

void MergeInListOrder(std::vector<Run> runs, const NativeNames& names, const UCollator* ties,
                      std::vector<std::uint32_t>& order) {
  using Less = decltype(ListLess(names, ties));
  std::vector<CollatorPointer> clones;  // they outlive the merge's threads
  const auto less_for = [&]() -> std::optional<Less> {
    if (ties == nullptr) return ListLess(names, nullptr);
    CollatorPointer clone = CloneCollator(ties);
    if (!clone) return std::nullopt;
    clones.push_back(std::move(clone));
    return ListLess(names, clones.back().get());
  };
  MergeRuns(std::move(runs), ListLess(names, ties), less_for, order);
}

namespace {

// The keys of `order`'s names into `keys`, made and sorted in parts side by
// side, each part with a collator of its own, and the sorted parts merged
// into `order`. Ranks serve for keys where given; false, with `order` as it
// was, as soon as a name has none.
bool SortInParts(const NativeNames& names, UCollator* collator, const PrimaryRanks* ranks,
                 SortKey* keys, std::vector<std::uint32_t>& order) {
  const std::size_t count = order.size();
  const std::size_t threads = SharesFor(count, kNamesPerSortingThread);
  const std::size_t chunk = (count + threads - 1) / threads;
  // Where ICU cannot clone a collator, what is left is one part more here.
  std::vector<CollatorPointer> clones;
  while (clones.size() + 1 < threads && (clones.size() + 1) * chunk < count) {
    CollatorPointer clone = CloneCollator(collator);
    if (!clone) break;
    clones.push_back(std::move(clone));
  }
  const std::size_t taken = std::min(count, (clones.size() + 1) * chunk);
  std::atomic<bool> without_ranks = false;
  std::vector<KeyArena> arenas(threads + 1);
  const auto sort_part = [&](const UCollator* part_collator, std::size_t begin, std::size_t end,
                             KeyArena& arena) {
    const auto next = [&](std::size_t k) {
      return std::pair(names.Native(order[begin + k]), order[begin + k]);
    };
    if (ranks == nullptr) {
      MakeSortKeys(part_collator, end - begin, next, arena, keys + begin);
    } else if (!MakeRankKeys(*ranks, end - begin, next, arena, keys + begin)) {
      without_ranks = true;
      return;
    }
    std::sort(keys + begin, keys + end,
              ListLess(names, ranks != nullptr ? part_collator : nullptr));
  };
  ParallelFor(clones.size() + 1, [&](std::size_t part) {
    if (part > 0) {
      sort_part(clones[part - 1].get(), part * chunk, std::min(count, (part + 1) * chunk),
                arenas[part]);
      return;
    }
    // The first part here, and what no worker could take (a clone failed).
    sort_part(collator, 0, std::min(chunk, count), arenas[0]);
    if (taken < count) sort_part(collator, taken, count, arenas[threads]);
  });
  if (without_ranks) return false;
  std::vector<Run> runs;
  for (std::size_t part = 1; part <= clones.size(); ++part)
    runs.push_back({keys + part * chunk, keys + std::min(count, (part + 1) * chunk)});
  runs.push_back({keys, keys + std::min(chunk, count)});
  if (taken < count) runs.push_back({keys + taken, keys + count});
  MergeInListOrder(std::move(runs), names, ranks != nullptr ? collator : nullptr, order);
  if (threads > 1) {
    arenas.clear();
    GiveBackFreedMemory();
  }
  return true;
}

}  // namespace

}  // namespace tramsel::internal

namespace tramsel::internal {

char32_t UpperChar(char32_t c) {
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t LowerChar(char32_t c) {
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

void SortInListOrder(const NativeNames& names, std::vector<std::uint32_t>& order) {
  internal::ListCollation& collation = internal::CurrentListCollation();
  UCollator* collator = collation.collator.get();
  if (collator == nullptr) {
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      const int c = CompareFromUtf8(names.Native(a), names.Native(b));
      return c != 0 ? c < 0 : a < b;
    });
    return;
  }
  if (order.empty()) return;
  // One sort key per name, then a sort of small records holding them: far
  // cheaper than comparing with the collator n log n times. A large
  // directory makes and sorts its keys in parts on a few threads, each with
  // its own collator, and the sorted parts are merged; the threads are
  // joined before anything else happens, also when one throws. Ranks serve
  // for keys where every name has them; else the collator makes them all.
  const auto keys = std::make_unique_for_overwrite<internal::SortKey[]>(order.size());
  const internal::PrimaryRanks* ranks =
      order.size() >= internal::kRanksFrom ? internal::RanksOf(collation) : nullptr;
  if (ranks == nullptr || !internal::SortInParts(names, collator, ranks, keys.get(), order)) {
    internal::SortInParts(names, collator, nullptr, keys.get(), order);
  }
}

bool HasListOrderRanks(NativeView name) {
  const internal::PrimaryRanks* ranks = internal::RanksOf(internal::CurrentListCollation());
  std::vector<std::uint8_t> out(name.size());
  std::uint32_t count = 0;
  return ranks != nullptr && ranks->Write(name, out.data(), count);
}

}  // namespace tramsel::internal
