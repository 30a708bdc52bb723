// SPDX-License-Identifier: GPL-3.0-or-later
// ICU's collator for the list order, with the table of ranks that stands in
// for its sort keys (locale_icu.cpp), shared by the sort of a list there
// and the order made while a directory is read (list_order_maker_icu.cpp).
// POSIX only: Windows has its own collation (locale_windows.cpp).
#pragma once

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "internal/sorted_runs.h"
#include "internal/tuning.h"
#include "internal/worker_thread.h"
#include "rename/native_names.h"
#include "rename/text.h"

namespace tramsel::internal {

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorPointer = std::unique_ptr<UCollator, CollatorCloser>;

// A collator for another thread (one serves one thread at a time); null
// where ICU cannot make one.
CollatorPointer CloneCollator(const UCollator* collator);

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
  std::array<Mapping, kCovered> alone_{};
  // By first character, the longest first.
  std::array<std::vector<Contraction>, kCovered> contractions_;
};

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
  std::unique_ptr<WorkerThread> making;  // joined before its collator goes

  void JoinMaking();
  ~ListCollation();
};

// The one of this process, for the locale that the environment names now.
ListCollation& CurrentListCollation();
void StartMakingRanks(ListCollation& current);
// The ranks of a list collation; null where it has none.
const PrimaryRanks* RanksOf(ListCollation& current);

// The order of two names by the collator alone (<0, 0, >0).
int CollatorOrder(const UCollator* collator, NativeView a, NativeView b);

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

inline auto ListLess(const NativeNames& names, const UCollator* ties) {
  return [&names, ties](const SortKey& a, const SortKey& b) {
    return KeyLess([&names](std::uint32_t i) { return names.Native(i); }, ties, a, b);
  };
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

// Sorted runs of keys of `names` merged into `order` (MergeRuns). With ties
// (ranks for keys), each thread has a collator of its own.
void MergeInListOrder(std::vector<Run> runs, const NativeNames& names, const UCollator* ties,
                      std::vector<std::uint32_t>& order);

}  // namespace tramsel::internal
