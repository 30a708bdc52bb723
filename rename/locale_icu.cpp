// Case mapping and collation on POSIX: ICU's C API, for the user's locale.
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/platform.h"
#include "internal/worker_thread.h"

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

struct SetCloser {
  void operator()(USet* set) const { uset_close(set); }
};
using SetPointer = std::unique_ptr<USet, SetCloser>;

// The primary weights of the characters that most names are made of, as
// one-byte ranks in the collator's order. Where every character of two names
// has a rank, the names compare at the collator's first level as their ranks
// compare: the ranks stand in for the sort key at a fraction of its cost,
// and only equal ranks go to the collator. That holds only where a
// character maps to one primary weight or to none wherever it stands: no
// character that expands to more weights, that takes its weight from the one
// before it, or that combines; a contraction (Czech "ch") is matched as the
// collator matches it. A name with any other character has no ranks.
class PrimaryRanks {
 public:
  // Null where the collator's order cannot be had so (digits read as
  // numbers, too many weights).
  static std::unique_ptr<PrimaryRanks> Make(const UCollator* collator);

  // The ranks of `name` at `out` (room for name.size() bytes) and their
  // count; false when the name has none.
  bool Write(NativeView name, std::uint8_t* out, std::uint32_t& count) const {
    count = 0;
    std::size_t i = 0;
    while (i < name.size()) {
      char32_t c = static_cast<unsigned char>(name[i]);
      std::size_t taken = 1;
      if (c >= 0x80) taken = Utf8CharacterAt(name, i, c);
      if (c >= kCovered) return false;
      Mapping mapping = alone_[c];
      for (const Contraction& contraction : contractions_[c]) {
        std::size_t at = i + taken;
        bool matches = true;
        for (const char32_t wanted : contraction.rest) {
          char32_t next = 0;
          if (at < name.size()) at += Utf8CharacterAt(name, at, next);
          if (next != wanted) {  // also where the name ends: no rest holds a NUL
            matches = false;
            break;
          }
        }
        if (matches) {
          mapping = contraction.mapping;
          taken = at - i;
          break;
        }
      }
      if (mapping.kind == Kind::kNone) return false;
      if (mapping.kind == Kind::kRank) out[count++] = mapping.rank;
      i += taken;
    }
    return true;
  }

 private:
  // Latin-1 and Latin Extended-A: few enough to look up at once.
  static constexpr char32_t kCovered = 0x180;
  enum class Kind : std::uint8_t { kNone, kRank, kIgnorable };
  struct Mapping {
    Kind kind = Kind::kNone;
    std::uint8_t rank = 0;
  };
  struct Contraction {
    std::u32string rest;  // after the first character
    Mapping mapping;
  };
  std::array<Mapping, kCovered> alone_{};
  // By first character, the longest first.
  std::array<std::vector<Contraction>, kCovered> contractions_;
};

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

std::unique_ptr<PrimaryRanks> PrimaryRanks::Make(const UCollator* collator) {
  UErrorCode status = U_ZERO_ERROR;
  if (ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF ||
      U_FAILURE(status)) {
    return nullptr;
  }
  CollatorPointer first_level(ucol_clone(collator, &status));
  if (U_FAILURE(status) || !first_level) return nullptr;
  ucol_setStrength(first_level.get(), UCOL_PRIMARY);
  const std::vector<std::uint8_t> nothing = SortKeyOf(collator, u"");

  struct Found {
    Kind kind = Kind::kNone;
    std::uint32_t weight = 0;  // left-aligned, as the collator compares them
  };
  // One iterator for every text: opening one costs more than its use.
  const std::unique_ptr<UCollationElements, decltype(&ucol_closeElements)> elements(
      ucol_openElements(collator, u"", 0, &status), &ucol_closeElements);
  if (U_FAILURE(status) || !elements) return nullptr;
  bool failed = false;
  const auto find = [&](std::u16string_view text) -> Found {
    if (SortKeyOf(collator, text) == nothing) return {Kind::kIgnorable, 0};
    // Exactly one element with a primary weight; the second half of a long
    // weight comes as a continuation.
    UErrorCode code = U_ZERO_ERROR;
    ucol_setText(elements.get(), text.data(), static_cast<int32_t>(text.size()), &code);
    int primaries = 0;
    for (int32_t element = ucol_next(elements.get(), &code);
         element != UCOL_NULLORDER && U_SUCCESS(code); element = ucol_next(elements.get(), &code)) {
      const auto bits = static_cast<std::uint32_t>(element);
      if ((bits & 0xC0) != 0xC0 && (bits >> 16) != 0) ++primaries;
    }
    if (U_FAILURE(code)) failed = true;
    if (primaries != 1) return {};
    // Its bytes in the sort key (reordered as the collator orders scripts);
    // 0, 1 and 2 end a level.
    std::uint32_t weight = 0;
    int bytes = 0;
    for (const std::uint8_t byte : SortKeyOf(first_level.get(), text)) {
      if (byte <= 2) break;
      if (++bytes > 4) return {};
      weight |= static_cast<std::uint32_t>(byte) << (32 - 8 * bytes);
    }
    if (bytes == 0) return {};
    return {Kind::kRank, weight};
  };

  std::array<Found, kCovered> alone;
  for (char32_t c = 0; c < kCovered; ++c) {
    const auto code_point = static_cast<UChar32>(c);
    if (u_getCombiningClass(code_point) != 0 ||
        u_getIntPropertyValue(code_point, UCHAR_LEAD_CANONICAL_COMBINING_CLASS) != 0) {
      continue;
    }
    const auto unit = static_cast<char16_t>(c);
    alone[c] = find(std::u16string_view(&unit, 1));
  }

  SetPointer contractions(uset_openEmpty());
  SetPointer with_prefixes(uset_openEmpty());
  ucol_getContractionsAndExpansions(collator, contractions.get(), nullptr, false, &status);
  ucol_getContractionsAndExpansions(collator, with_prefixes.get(), nullptr, true, &status);
  if (U_FAILURE(status)) return nullptr;
  const auto strings_of = [&](const USet* set, std::vector<std::u16string>& strings) {
    for (int32_t item = 0; item < uset_getItemCount(set); ++item) {
      UChar32 start = 0, end = 0;
      char16_t buffer[64];
      UErrorCode code = U_ZERO_ERROR;
      const int32_t length = uset_getItem(set, item, &start, &end, buffer, 64, &code);
      if (U_FAILURE(code)) return false;
      if (length > 0) strings.emplace_back(buffer, static_cast<std::size_t>(length));
    }
    return true;
  };
  std::vector<std::u16string> contraction_strings, context_strings;
  if (!strings_of(contractions.get(), contraction_strings) ||
      !strings_of(with_prefixes.get(), context_strings)) {
    return nullptr;
  }
  // A character whose weight depends on the ones before it (the middle dot
  // after "l") has no rank; it ends each string of its contexts.
  std::array<bool, kCovered> in_context{};
  for (const std::u16string& text : context_strings) {
    if (uset_containsString(contractions.get(), text.data(), static_cast<int32_t>(text.size()))) {
      continue;
    }
    const char32_t last = FromUtf16(text).back();
    if (last < kCovered) in_context[last] = true;
  }

  auto ranks = std::make_unique<PrimaryRanks>();
  std::vector<std::uint32_t> weights;
  std::array<std::vector<std::pair<std::u32string, Found>>, kCovered> found_contractions;
  for (const std::u16string& text : contraction_strings) {
    const Text points = FromUtf16(text);
    const char32_t first = points.front();
    if (points.size() < 2 || first >= kCovered || in_context[first]) continue;
    found_contractions[first].emplace_back(points.substr(1), find(text));
  }
  for (char32_t c = 0; c < kCovered; ++c) {
    if (in_context[c]) alone[c] = {};
    if (alone[c].kind == Kind::kRank) weights.push_back(alone[c].weight);
    for (const auto& [rest, found] : found_contractions[c]) {
      if (found.kind == Kind::kRank) weights.push_back(found.weight);
    }
  }
  if (failed) return nullptr;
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

// The collator of the list order, reopened only when the locale in the
// environment changes, and its ranks: made once they are asked for, or on a
// thread of their own (with a collator of its own) while a large directory
// is read.
struct ListCollation {
  std::string opened_for = "\x01";
  CollatorPointer collator;
  bool ranks_made = false;
  std::unique_ptr<PrimaryRanks> ranks;
  CollatorPointer apart_collator;
  std::unique_ptr<PrimaryRanks> made_apart;
  std::unique_ptr<internal::WorkerThread> making;  // joined before its collator goes

  void JoinMaking() {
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
  ~ListCollation() {
    if (making) making->Join();
  }
};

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
  UErrorCode status = U_ZERO_ERROR;
  current.apart_collator.reset(ucol_clone(current.collator.get(), &status));
  if (U_FAILURE(status) || !current.apart_collator) {
    current.apart_collator.reset();
    return;
  }
  current.making = std::make_unique<internal::WorkerThread>(
      [&current, collator = current.apart_collator.get()](const std::stop_token&) {
        current.made_apart = PrimaryRanks::Make(collator);
      });
}

// The ranks of a list collation; null where it has none.
const PrimaryRanks* RanksOf(ListCollation& current) {
  current.JoinMaking();
  if (!current.ranks_made && current.collator) {
    current.ranks = PrimaryRanks::Make(current.collator.get());
    current.ranks_made = true;
  }
  return current.ranks.get();
}

// Lists shorter than this are sorted by the collator's keys: making the
// ranks costs about as much as sorting them.
constexpr std::size_t kRanksFrom = 4096;

}  // namespace

char32_t UpperChar(char32_t c) {
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t LowerChar(char32_t c) {
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

namespace {

// A name's sort key, its first eight bytes also as a big-endian number
// (zeros after a shorter key): most comparisons are then one of integers.
struct SortKey {
  std::uint64_t prefix;
  const std::uint8_t* bytes;
  std::uint32_t length;
  std::uint32_t index;  // into the names
};

// Blocks that never move: keys point into them while more are made, and
// nothing is copied to make room.
class KeyArena {
 public:
  std::uint8_t* Free() const { return free_; }
  std::size_t Room() const { return static_cast<std::size_t>(end_ - free_); }
  void Use(std::size_t bytes) { free_ += bytes; }
  void NewBlock(std::size_t at_least) {
    const std::size_t size = std::max(kBlock, at_least);
    blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
    free_ = blocks_.back().get();
    end_ = free_ + size;
  }

 private:
  // Small enough that the unused end of a lane's last block does not count.
  static constexpr std::size_t kBlock = std::size_t{64} << 10;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::uint8_t* free_ = nullptr;
  std::uint8_t* end_ = nullptr;
};

// The order of two names by the collator alone (<0, 0, >0).
int CollatorOrder(const UCollator* collator, NativeView a, NativeView b) {
  std::u16string a_units(a.size(), u'\0'), b_units(b.size(), u'\0');
  a_units.resize(Utf8ToUtf16(a, a_units.data()));
  b_units.resize(Utf8ToUtf16(b, b_units.data()));
  return ucol_strcoll(collator, a_units.data(), static_cast<int32_t>(a_units.size()),
                      b_units.data(), static_cast<int32_t>(b_units.size()));
}

// Key order, then code point order for names the collator cannot tell
// apart, then the index for the same bytes twice: a total order. Where the
// keys are ranks, equal ones go to `ties` (a collator of this thread) first.
// name_of gives a name from its index.
template <typename NameOf>
bool KeyLess(const NameOf& name_of, const UCollator* ties, const SortKey& a, const SortKey& b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  const auto same = std::min<std::size_t>({8, a.length, b.length});
  const std::size_t shorter = std::min(a.length, b.length);
  if (const int c = std::memcmp(a.bytes + same, b.bytes + same, shorter - same); c != 0) {
    return c < 0;
  }
  if (a.length != b.length) return a.length < b.length;
  if (ties != nullptr) {
    if (const int c = CollatorOrder(ties, name_of(a.index), name_of(b.index)); c != 0) return c < 0;
  }
  if (const int c = CompareFromUtf8(name_of(a.index), name_of(b.index)); c != 0) return c < 0;
  return a.index < b.index;
}

auto ListLess(const NativeNames& names, const UCollator* ties) {
  return [&names, ties](const SortKey& a, const SortKey& b) {
    return KeyLess([&names](std::uint32_t i) { return names.Native(i); }, ties, a, b);
  };
}

// The keys of a large directory were freed on the threads that made them,
// where the allocator keeps them for those threads: they go back to the
// system, so that what the list holds next does not come on top of them.
void GiveBackFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

using internal::ThreadsWanted;

SortKey KeyAt(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t index) {
  std::uint64_t prefix = 0;
  for (std::uint32_t b = 0; b < 8; ++b) prefix = (prefix << 8) | (b < length ? bytes[b] : 0);
  return {prefix, bytes, length, index};
}

// Writes at out the sort key of each name that `next` gives (a NativeView
// and the name's index; count of them), their bytes into `arena`.
template <typename Next>
void MakeSortKeys(const UCollator* collator, std::size_t count, const Next& next, KeyArena& arena,
                  SortKey* out) {
  std::vector<char16_t> units(256);
  for (std::size_t k = 0; k < count; ++k) {
    const auto [name, index] = next(k);
    if (units.size() < name.size()) units.resize(name.size());
    // Lone surrogates (the placeholders of invalid bytes) pass as they are;
    // ICU gives them a weight of their own.
    const auto length = static_cast<int32_t>(Utf8ToUtf16(name, units.data()));
    int32_t needed = 0;
    for (;;) {
      const std::size_t room = arena.Room();
      needed = ucol_getSortKey(collator, units.data(), length, arena.Free(),
                               static_cast<int32_t>(std::min<std::size_t>(room, INT32_MAX)));
      if (needed <= 0 || static_cast<std::size_t>(needed) <= room) break;
      arena.NewBlock(static_cast<std::size_t>(needed));
    }
    // The key ends in a zero byte, which is left out.
    const std::uint32_t key_length = needed > 0 ? static_cast<std::uint32_t>(needed) - 1 : 0;
    out[k] = KeyAt(arena.Free(), key_length, index);
    arena.Use(key_length);
  }
}

// The same with ranks for keys; false as soon as a name has none.
template <typename Next>
bool MakeRankKeys(const PrimaryRanks& ranks, std::size_t count, const Next& next, KeyArena& arena,
                  SortKey* out) {
  for (std::size_t k = 0; k < count; ++k) {
    const auto [name, index] = next(k);
    if (arena.Room() < name.size()) arena.NewBlock(name.size());
    std::uint32_t length = 0;
    if (!ranks.Write(name, arena.Free(), length)) return false;
    out[k] = KeyAt(arena.Free(), length, index);
    arena.Use(length);
  }
  return true;
}

struct Run {
  const SortKey* begin;
  const SortKey* end;
  std::size_t size() const { return static_cast<std::size_t>(end - begin); }
};

// The indices of sorted runs merged into out, through a tree of losers:
// each name out costs about log2(runs) comparisons.
template <typename Less>
void MergeInto(std::vector<Run> runs, const Less& less, std::uint32_t* out) {
  std::erase_if(runs, [](const Run& run) { return run.begin == run.end; });
  if (runs.empty()) return;
  std::size_t leaves = 1;
  while (leaves < runs.size()) leaves *= 2;
  runs.resize(leaves, Run{nullptr, nullptr});  // empty: after everything
  const auto before = [&](std::size_t a, std::size_t b) {
    if (runs[a].begin == runs[a].end) return false;
    if (runs[b].begin == runs[b].end) return true;
    return less(*runs[a].begin, *runs[b].begin);
  };
  // losers[n] for the inner nodes 1..leaves-1; leaf r is node leaves + r.
  std::vector<std::size_t> losers(leaves);
  const auto play = [&](const auto& self, std::size_t node) -> std::size_t {
    if (node >= leaves) return node - leaves;
    const std::size_t a = self(self, 2 * node), b = self(self, 2 * node + 1);
    if (before(b, a)) {
      losers[node] = a;
      return b;
    }
    losers[node] = b;
    return a;
  };
  std::size_t winner = play(play, 1);
  while (runs[winner].begin != runs[winner].end) {
    *out++ = (runs[winner].begin++)->index;
    for (std::size_t node = (winner + leaves) / 2; node >= 1; node /= 2) {
      if (before(losers[node], winner)) std::swap(losers[node], winner);
    }
  }
}

// Sorted runs merged into `order` on up to as many threads as there are
// runs: splitters cut every run into pieces, the pieces of one range follow
// those of the range before in the order, and each range is merged into its
// own place at once. The splitters are quantiles of the quantiles of all
// runs, so that the ranges stay even also when the directory gave its names
// already in order. less_with(ties) gives the order for one thread; with
// ties (ranks for keys), each thread has its own collator.
template <typename LessWith>
void MergeRuns(std::vector<Run> runs, const UCollator* ties, const LessWith& less_with,
               std::vector<std::uint32_t>& order) {
  std::erase_if(runs, [](const Run& run) { return run.begin == run.end; });
  if (runs.empty()) return;
  const auto less = less_with(ties);
  const std::size_t ranges = std::min<std::size_t>(runs.size(), ThreadsWanted());
  std::vector<SortKey> quantiles;
  for (const Run& run : runs) {
    for (std::size_t r = 1; r < ranges; ++r)
      quantiles.push_back(run.begin[run.size() * r / ranges]);
  }
  std::sort(quantiles.begin(), quantiles.end(), less);
  // pieces[r][k]: the piece of run k in range r.
  std::vector<std::vector<Run>> pieces(ranges, std::vector<Run>(runs.size()));
  std::vector<std::size_t> outputs(ranges + 1, 0);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const SortKey* at = runs[k].begin;
    for (std::size_t r = 0; r < ranges; ++r) {
      const SortKey* end =
          r + 1 < ranges ? std::lower_bound(at, runs[k].end,
                                            quantiles[quantiles.size() * (r + 1) / ranges], less)
                         : runs[k].end;
      pieces[r][k] = {at, end};
      outputs[r + 1] += static_cast<std::size_t>(end - at);
      at = end;
    }
  }
  for (std::size_t r = 0; r < ranges; ++r) outputs[r + 1] += outputs[r];
  std::vector<CollatorPointer> clones;
  std::vector<std::size_t> here = {0};                           // the ranges merged on this thread
  std::vector<std::unique_ptr<internal::WorkerThread>> workers;  // joined before the clones go
  for (std::size_t r = 1; r < ranges; ++r) {
    const UCollator* own = nullptr;
    if (ties != nullptr) {
      UErrorCode status = U_ZERO_ERROR;
      CollatorPointer clone(ucol_clone(ties, &status));
      if (U_FAILURE(status) || !clone) {
        here.push_back(r);
        continue;
      }
      own = clone.get();
      clones.push_back(std::move(clone));
    }
    workers.push_back(std::make_unique<internal::WorkerThread>(
        [&pieces, &less_with, &order, &outputs, r, own](const std::stop_token&) {
          MergeInto(pieces[r], less_with(own), order.data() + outputs[r]);
        }));
  }
  for (const std::size_t r : here) MergeInto(pieces[r], less, order.data() + outputs[r]);
  for (const auto& worker : workers) worker->Join();
}

}  // namespace

void SortInListOrder(const NativeNames& names, std::vector<std::uint32_t>& order) {
  ListCollation& collation = CurrentListCollation();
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
  const std::size_t count = order.size();
  const auto keys = std::make_unique_for_overwrite<SortKey[]>(count);
  constexpr std::size_t kNamesPerThread = 8192;
  const std::size_t threads = std::clamp<std::size_t>(
      ThreadsWanted(), 1, std::max<std::size_t>(count / kNamesPerThread, 1));
  const std::size_t chunk = (count + threads - 1) / threads;
  const auto sort = [&](const PrimaryRanks* ranks) {
    std::atomic<bool> without_ranks = false;
    std::vector<KeyArena> arenas(threads + 1);
    std::vector<Run> runs;
    const auto sort_part = [&](const UCollator* part_collator, std::size_t begin, std::size_t end,
                               KeyArena& arena) {
      const auto next = [&](std::size_t k) {
        return std::pair(names.Native(order[begin + k]), order[begin + k]);
      };
      if (ranks == nullptr) {
        MakeSortKeys(part_collator, end - begin, next, arena, keys.get() + begin);
      } else if (!MakeRankKeys(*ranks, end - begin, next, arena, keys.get() + begin)) {
        without_ranks = true;
        return;
      }
      std::sort(keys.get() + begin, keys.get() + end,
                ListLess(names, ranks != nullptr ? part_collator : nullptr));
    };
    std::vector<CollatorPointer> clones;
    std::vector<std::unique_ptr<internal::WorkerThread>> workers;  // joined before the clones go
    std::size_t taken = std::min(chunk, count);
    for (std::size_t t = 1; t < threads && taken < count; ++t) {
      UErrorCode status = U_ZERO_ERROR;
      CollatorPointer clone(ucol_clone(collator, &status));
      if (U_FAILURE(status) || !clone) break;
      const std::size_t begin = taken, end = std::min(taken + chunk, count);
      taken = end;
      const UCollator* own_collator = clone.get();
      clones.push_back(std::move(clone));
      runs.push_back({keys.get() + begin, keys.get() + end});
      workers.push_back(std::make_unique<internal::WorkerThread>(
          [&sort_part, own_collator, begin, end, &arena = arenas[t]](const std::stop_token&) {
            sort_part(own_collator, begin, end, arena);
          }));
    }
    // The first part here, and what no worker could take (a clone failed).
    sort_part(collator, 0, std::min(chunk, count), arenas[0]);
    runs.push_back({keys.get(), keys.get() + std::min(chunk, count)});
    if (taken < count) {
      sort_part(collator, taken, count, arenas[threads]);
      runs.push_back({keys.get() + taken, keys.get() + count});
    }
    for (const auto& worker : workers) worker->Join();
    if (without_ranks) return false;
    MergeRuns(
        runs, ranks != nullptr ? collator : nullptr,
        [&names](const UCollator* ties) { return ListLess(names, ties); }, order);
    if (threads > 1) {
      workers.clear();
      arenas.clear();
      GiveBackFreedMemory();
    }
    return true;
  };
  const PrimaryRanks* ranks = count >= kRanksFrom ? RanksOf(collation) : nullptr;
  if (ranks == nullptr || !sort(ranks)) sort(nullptr);
}

bool HasListOrderRanks(NativeView name) {
  const PrimaryRanks* ranks = RanksOf(CurrentListCollation());
  std::vector<std::uint8_t> out(name.size());
  std::uint32_t count = 0;
  return ranks != nullptr && ranks->Write(name, out.data(), count);
}

// Names come in batches; each batch gets its keys, sorted, on a thread of its
// own, in one of a few lanes: a lane's next batch starts once its batch
// before has been joined, so that no more threads than lanes run and each
// lane's blocks of key bytes are filled in turn. The sorted batches are
// merged at the end. The batches have ranks for keys until a name without
// them comes; from then on the collator makes the keys, and at the end
// also those of the batches before.
struct ListOrderMaker::State {
  static constexpr std::size_t kBatch = 16384;
  // Below this many names the threads would slow the read more than they
  // gain (they share the caches it needs): the keys are made at the end.
  static constexpr std::size_t kBatchesBeforeThreads = 8;
  struct Batch {
    NativeString bytes;
    std::vector<std::uint32_t> ends;  // of each name in bytes
    std::uint32_t first = 0;          // the index of the first name
  };
  struct Lane {
    Batch names;  // the batch its thread works on; its buffers serve again
    KeyArena arena;
    CollatorPointer collator;
  };
  struct Keys {
    std::unique_ptr<SortKey[]> keys;
    std::size_t count;
    bool ranked = false;
  };
  bool started = false;
  ListCollation* collation = nullptr;
  UCollator* collator = nullptr;
  const PrimaryRanks* ranks = nullptr;
  std::atomic<bool> without_ranks = false;  // a name had none
  std::uint32_t added = 0;
  Batch batch;
  std::vector<Batch> waiting;  // until there are enough of them
  bool threads = false;
  std::vector<Lane> lanes;
  std::deque<Keys> sorted;  // one per batch; each stays where it is
  std::size_t next_lane = 0;
  // One per lane, joined before the lanes and the keys go.
  std::vector<std::unique_ptr<internal::WorkerThread>> workers;

  Lane& NextLane() {
    if (lanes.empty()) {
      lanes.resize(ThreadsWanted());
      workers.resize(lanes.size());
    }
    const std::size_t l = next_lane;
    next_lane = (next_lane + 1) % lanes.size();
    if (workers[l]) {
      workers[l]->Join();
      workers[l].reset();
    }
    Lane& lane = lanes[l];
    if (!lane.collator) {
      UErrorCode status = U_ZERO_ERROR;
      lane.collator.reset(ucol_clone(collator, &status));
      if (U_FAILURE(status)) lane.collator.reset();
    }
    return lane;
  }

  // On the lane's thread, or here where the lane has no collator of its own
  // (the collator itself serves only this thread).
  void Start(Lane& lane, std::function<void(const UCollator*)> work) {
    if (lane.collator) {
      const UCollator* own = lane.collator.get();
      workers[static_cast<std::size_t>(&lane - lanes.data())] =
          std::make_unique<internal::WorkerThread>(
              [work = std::move(work), own](const std::stop_token&) { work(own); });
    } else {
      work(collator);
    }
  }

  // Starts the keys of `next`, and leaves it empty for the names after it.
  void Launch(Batch& next) {
    if (next.ends.empty()) return;
    Lane& lane = NextLane();
    std::swap(lane.names, next);
    next.bytes.clear();
    next.ends.clear();
    next.first = added;
    const std::size_t count = lane.names.ends.size();
    sorted.push_back({std::make_unique_for_overwrite<SortKey[]>(count), count});
    Keys& keys = sorted.back();
    Start(lane, [this, &names = lane.names, &arena = lane.arena, &keys](const UCollator* own) {
      SortKey* out = keys.keys.get();
      const auto next = [&names](std::size_t k) {
        const std::uint32_t begin = k == 0 ? 0 : names.ends[k - 1];
        return std::pair(NativeView(names.bytes).substr(begin, names.ends[k] - begin),
                         names.first + static_cast<std::uint32_t>(k));
      };
      keys.ranked =
          ranks != nullptr && !without_ranks && MakeRankKeys(*ranks, keys.count, next, arena, out);
      if (!keys.ranked) {
        if (ranks != nullptr) without_ranks = true;
        MakeSortKeys(own, keys.count, next, arena, out);
      }
      const auto name_of = [&names](std::uint32_t index) {
        const std::uint32_t k = index - names.first;
        const std::uint32_t begin = k == 0 ? 0 : names.ends[k - 1];
        return NativeView(names.bytes).substr(begin, names.ends[k] - begin);
      };
      const UCollator* ties = keys.ranked ? own : nullptr;
      std::sort(out, out + keys.count,
                [&](const SortKey& a, const SortKey& b) { return KeyLess(name_of, ties, a, b); });
    });
  }

  // The batches that got ranks, given the collator's keys after all, from
  // the names themselves, in the lanes again (each lane's arena only grows).
  void WithoutRanks(const NativeNames& names) {
    for (Keys& keys : sorted) {
      if (!keys.ranked) continue;
      Lane& lane = NextLane();
      Start(lane, [&names, &keys, &arena = lane.arena](const UCollator* own) {
        SortKey* out = keys.keys.get();
        // Each key's index is read before the key is written over.
        MakeSortKeys(
            own, keys.count,
            [&names, out](std::size_t k) {
              return std::pair(names.Native(out[k].index), out[k].index);
            },
            arena, out);
        std::sort(out, out + keys.count, ListLess(names, nullptr));
      });
      keys.ranked = false;
    }
    for (const auto& worker : workers) {
      if (worker) worker->Join();
    }
  }
};

ListOrderMaker::ListOrderMaker() : state_(std::make_unique<State>()) {}
ListOrderMaker::~ListOrderMaker() = default;

void ListOrderMaker::Expect(std::size_t names) {
  if (names >= kRanksFrom) StartMakingRanks(CurrentListCollation());
}

void ListOrderMaker::Add(NativeView name) {
  State& state = *state_;
  if (!state.started) {
    state.started = true;
    state.collation = &CurrentListCollation();
    state.collator = state.collation->collator.get();
  }
  ++state.added;
  if (state.collator == nullptr) return;
  if (state.batch.ends.empty() && state.batch.ends.capacity() < State::kBatch) {
    // Room for a whole batch at once: growing would copy it, and fault in
    // fresh pages each time.
    constexpr std::size_t kUsualNameBytes = 32;
    state.batch.ends.reserve(State::kBatch);
    state.batch.bytes.reserve(State::kBatch * kUsualNameBytes);
  }
  state.batch.bytes.append(name);
  state.batch.ends.push_back(static_cast<std::uint32_t>(state.batch.bytes.size()));
  if (state.batch.ends.size() < State::kBatch) return;
  if (state.threads) {
    state.Launch(state.batch);
    return;
  }
  state.waiting.push_back(std::exchange(state.batch, State::Batch{{}, {}, state.added}));
  if (state.waiting.size() == State::kBatchesBeforeThreads) {
    state.threads = true;
    state.ranks = RanksOf(*state.collation);
    for (State::Batch& waiting : state.waiting) state.Launch(waiting);
    state.waiting.clear();
  }
}

void ListOrderMaker::Sort(const NativeNames& names, std::vector<std::uint32_t>& order) {
  // Only for what was added, every name at most once, in increasing order.
  const bool usable =
      state_->threads && state_->added == names.size() &&
      std::adjacent_find(order.begin(), order.end(), std::greater_equal<>()) == order.end();
  if (!usable) {
    state_ = std::make_unique<State>();  // joins
    SortInListOrder(names, order);
    return;
  }
  std::unique_ptr<State> state = std::exchange(state_, std::make_unique<State>());
  state->Launch(state->batch);
  for (const auto& worker : state->workers) {
    if (worker) worker->Join();
  }
  if (state->without_ranks) state->WithoutRanks(names);
  std::vector<bool> listed;
  if (order.size() != names.size()) {
    listed.assign(names.size(), false);
    for (const std::uint32_t i : order) listed[i] = true;
  }
  std::vector<Run> runs;
  for (State::Keys& batch : state->sorted) {
    SortKey* begin = batch.keys.get();
    SortKey* end = begin + batch.count;
    // What the mask left out goes; the rest stays in order.
    if (!listed.empty()) {
      end = std::remove_if(begin, end, [&](const SortKey& key) { return !listed[key.index]; });
    }
    runs.push_back({begin, end});
  }
  const bool ranked = !state->without_ranks && state->ranks != nullptr;
  MergeRuns(
      runs, ranked ? state->collator : nullptr,
      [&names](const UCollator* ties) { return ListLess(names, ties); }, order);
  state.reset();
  GiveBackFreedMemory();
}

}  // namespace tramsel::platform
