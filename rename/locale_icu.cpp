// Case mapping and collation on POSIX: ICU's C API, for the user's locale.
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>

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

struct SortKey {
  const char* bytes;
  std::size_t length;
  std::uint32_t index;  // into the names
};

// Sort keys of the names at order[begin, end) into one buffer of their own
// (few large allocations instead of one per name). The keys point into
// `arena` once it is complete.
void MakeSortKeys(const UCollator* collator, const NativeNames& names,
                  const std::vector<std::uint32_t>& order, std::size_t begin, std::size_t end,
                  std::string& arena, std::vector<SortKey>& keys) {
  std::vector<std::size_t> offsets;
  offsets.reserve(end - begin);
  arena.assign((end - begin) * 24 + 64, '\0');
  std::size_t used = 0;
  std::u16string utf16;
  for (std::size_t k = begin; k < end; ++k) {
    // Lone surrogates (the placeholders of invalid bytes) pass as they are;
    // ICU gives them a weight of their own.
    ToUtf16(names[order[k]], utf16);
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
    offsets.push_back(used);
    // The key ends in a zero byte, which is left out.
    used += needed > 0 ? static_cast<std::size_t>(needed) - 1 : 0;
  }
  offsets.push_back(used);
  for (std::size_t k = begin; k < end; ++k) {
    const std::size_t at = k - begin;
    keys[k] = {arena.data() + offsets[at], offsets[at + 1] - offsets[at], order[k]};
  }
}

// Code point order, for names the collator cannot tell apart.
bool CodePointLess(const NativeNames& names, std::uint32_t a, std::uint32_t b) {
  return names[a] < names[b];
}

}  // namespace

void SortInListOrder(const NativeNames& names, std::vector<std::uint32_t>& order) {
  UCollator* collator = ListCollator();
  if (collator == nullptr) {
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return CodePointLess(names, a, b); });
    return;
  }
  if (order.empty()) return;
  // One sort key per name, then a sort of small records pointing to them:
  // far cheaper than comparing with the collator n log n times. A large
  // directory makes its keys on a few threads, each with its own collator;
  // they are joined before anything else happens, also when one throws.
  std::vector<SortKey> keys(order.size());
  constexpr std::size_t kNamesPerThread = 16384;
  const std::size_t count = order.size();
  const std::size_t threads =
      std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), 4), 1,
                              std::max<std::size_t>(count / kNamesPerThread, 1));
  const std::size_t chunk = (count + threads - 1) / threads;
  std::vector<std::string> arenas(threads + 1);
  std::vector<CollatorPointer> clones;
  std::vector<std::unique_ptr<internal::WorkerThread>> workers;  // joined before the clones go
  for (std::size_t t = 1; t < threads; ++t) {
    UErrorCode status = U_ZERO_ERROR;
    CollatorPointer clone(ucol_clone(collator, &status));
    if (U_FAILURE(status) || !clone) break;
    const std::size_t begin = t * chunk;
    const std::size_t end = std::min(begin + chunk, count);
    const UCollator* own_collator = clone.get();
    clones.push_back(std::move(clone));
    workers.push_back(std::make_unique<internal::WorkerThread>(
        [&, own_collator, t, begin, end](const std::stop_token&) {
          MakeSortKeys(own_collator, names, order, begin, end, arenas[t], keys);
        }));
  }
  MakeSortKeys(collator, names, order, 0, std::min(chunk, count), arenas[0], keys);
  // What no worker could take (a clone failed) is done here too.
  const std::size_t taken = std::min((workers.size() + 1) * chunk, count);
  MakeSortKeys(collator, names, order, taken, count, arenas[threads], keys);
  for (const auto& worker : workers) worker->Join();

  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    const int c = std::string_view(a.bytes, a.length).compare(std::string_view(b.bytes, b.length));
    if (c != 0) return c < 0;
    return CodePointLess(names, a.index, b.index);
  });
  for (std::size_t k = 0; k < count; ++k) order[k] = keys[k].index;
}

}  // namespace tramsel::platform
