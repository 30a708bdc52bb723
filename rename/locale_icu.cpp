// Case mapping and collation on POSIX: ICU's C API, for the user's locale.
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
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
  explicit KeyArena(std::size_t names)
      : first_block_(std::clamp<std::size_t>(names * 40, 256, kBlock)) {}

  std::uint8_t* Free() const { return free_; }
  std::size_t Room() const { return static_cast<std::size_t>(end_ - free_); }
  void Use(std::size_t bytes) { free_ += bytes; }
  void NewBlock(std::size_t at_least) {
    const std::size_t size = std::max(blocks_.empty() ? first_block_ : kBlock, at_least);
    blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
    free_ = blocks_.back().get();
    end_ = free_ + size;
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::size_t first_block_;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::uint8_t* free_ = nullptr;
  std::uint8_t* end_ = nullptr;
};

// Collator order, then code point order for names the collator cannot tell
// apart, then the index for the same bytes twice: a total order.
bool KeyLess(const NativeNames& names, const SortKey& a, const SortKey& b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  const auto same = std::min<std::size_t>({8, a.length, b.length});
  const std::size_t shorter = std::min(a.length, b.length);
  if (const int c = std::memcmp(a.bytes + same, b.bytes + same, shorter - same); c != 0) {
    return c < 0;
  }
  if (a.length != b.length) return a.length < b.length;
  if (const int c = CompareFromUtf8(names.Native(a.index), names.Native(b.index)); c != 0) {
    return c < 0;
  }
  return a.index < b.index;
}

// Sort keys of the names at order[begin, end) into keys[begin, end), their
// bytes in `arena`.
void MakeSortKeys(const UCollator* collator, const NativeNames& names,
                  const std::vector<std::uint32_t>& order, std::size_t begin, std::size_t end,
                  KeyArena& arena, SortKey* keys) {
  std::vector<char16_t> units(256);
  arena.NewBlock(0);
  for (std::size_t k = begin; k < end; ++k) {
    const NativeView name = names.Native(order[k]);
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
    const std::uint8_t* bytes = arena.Free();
    std::uint64_t prefix = 0;
    for (std::uint32_t b = 0; b < 8; ++b) prefix = (prefix << 8) | (b < key_length ? bytes[b] : 0);
    keys[k] = {prefix, bytes, key_length, order[k]};
    arena.Use(key_length);
  }
}

struct Part {
  std::size_t begin, end;  // into the keys
  std::size_t size() const { return end - begin; }
};

// The indices of sorted parts of keys, merged into out: a few parts, so the
// least of their heads each time.
template <typename Less>
void MergeInto(const SortKey* keys, std::vector<Part> parts, const Less& less, std::uint32_t* out) {
  std::erase_if(parts, [](const Part& part) { return part.begin == part.end; });
  while (!parts.empty()) {
    std::size_t least = 0;
    for (std::size_t p = 1; p < parts.size(); ++p) {
      if (less(keys[parts[p].begin], keys[parts[least].begin])) least = p;
    }
    *out++ = keys[parts[least].begin++].index;
    if (parts[least].begin == parts[least].end) {
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(least));
    }
  }
}

// Sorted parts merged into `order` on as many threads as there are parts:
// splitters cut every part into ranges that follow each other in the order,
// and each range is merged into its own place at once. The splitters are
// quantiles of the quantiles of all parts, so that the ranges stay even also
// when the directory gave its names already in order.
template <typename Less>
void MergeParts(const SortKey* keys, const std::vector<Part>& parts, const Less& less,
                std::vector<std::uint32_t>& order) {
  const std::size_t ranges = parts.size();
  std::vector<SortKey> quantiles;
  for (const Part& part : parts) {
    for (std::size_t r = 1; r < ranges; ++r) {
      quantiles.push_back(keys[part.begin + part.size() * r / ranges]);
    }
  }
  std::sort(quantiles.begin(), quantiles.end(), less);
  // cuts[r][p]: the piece of part p in range r.
  std::vector<std::vector<Part>> cuts(ranges, std::vector<Part>(parts.size()));
  std::vector<std::size_t> outputs(ranges + 1, 0);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    std::size_t at = parts[p].begin;
    for (std::size_t r = 0; r < ranges; ++r) {
      std::size_t end = parts[p].end;
      if (r + 1 < ranges) {
        const SortKey& splitter = quantiles[quantiles.size() * (r + 1) / ranges];
        end = static_cast<std::size_t>(
            std::lower_bound(keys + at, keys + parts[p].end, splitter, less) - keys);
      }
      cuts[r][p] = {at, end};
      outputs[r + 1] += end - at;
      at = end;
    }
  }
  for (std::size_t r = 0; r < ranges; ++r) outputs[r + 1] += outputs[r];
  std::vector<std::unique_ptr<internal::WorkerThread>> workers;
  for (std::size_t r = 1; r < ranges; ++r) {
    workers.push_back(std::make_unique<internal::WorkerThread>(
        [keys, &cuts, &less, &order, &outputs, r](const std::stop_token&) {
          MergeInto(keys, cuts[r], less, order.data() + outputs[r]);
        }));
  }
  MergeInto(keys, cuts[0], less, order.data());
  for (const auto& worker : workers) worker->Join();
}

}  // namespace

void SortInListOrder(const NativeNames& names, std::vector<std::uint32_t>& order) {
  UCollator* collator = ListCollator();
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
  // joined before anything else happens, also when one throws.
  const std::size_t count = order.size();
  const auto keys = std::make_unique_for_overwrite<SortKey[]>(count);
  const auto less = [&names](const SortKey& a, const SortKey& b) { return KeyLess(names, a, b); };
  constexpr std::size_t kNamesPerThread = 16384;
  const std::size_t threads =
      std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), 8), 1,
                              std::max<std::size_t>(count / kNamesPerThread, 1));
  const std::size_t chunk = (count + threads - 1) / threads;
  std::vector<Part> parts;
  std::vector<KeyArena> arenas;
  arenas.reserve(threads + 1);
  const auto sort_part = [&](const UCollator* part_collator, Part part, KeyArena& arena) {
    MakeSortKeys(part_collator, names, order, part.begin, part.end, arena, keys.get());
    std::sort(keys.get() + part.begin, keys.get() + part.end, less);
  };
  std::vector<CollatorPointer> clones;
  std::vector<std::unique_ptr<internal::WorkerThread>> workers;  // joined before the clones go
  for (std::size_t t = 1; t < threads; ++t) {
    UErrorCode status = U_ZERO_ERROR;
    CollatorPointer clone(ucol_clone(collator, &status));
    if (U_FAILURE(status) || !clone) break;
    const Part part{t * chunk, std::min((t + 1) * chunk, count)};
    if (part.begin >= part.end) break;
    const UCollator* own_collator = clone.get();
    clones.push_back(std::move(clone));
    parts.push_back(part);
    KeyArena& arena = arenas.emplace_back(part.end - part.begin);
    workers.push_back(std::make_unique<internal::WorkerThread>(
        [&sort_part, own_collator, part, &arena](const std::stop_token&) {
          sort_part(own_collator, part, arena);
        }));
  }
  // The first part here, and what no worker could take (a clone failed).
  const Part first{0, std::min(chunk, count)};
  parts.push_back(first);
  sort_part(collator, first, arenas.emplace_back(first.end));
  const std::size_t taken = parts.size() * chunk;
  if (taken < count) {
    const Part rest{taken, count};
    parts.push_back(rest);
    sort_part(collator, rest, arenas.emplace_back(count - taken));
  }
  for (const auto& worker : workers) worker->Join();

  MergeParts(keys.get(), parts, less, order);
}

}  // namespace tramsel::platform
