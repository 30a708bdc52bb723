// Case mapping and collation on POSIX: ICU's C API, for the user's locale.
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// Collator order, then code point order for names the collator cannot tell
// apart, then the index for the same bytes twice: a total order. name_of
// gives a name from its index.
template <typename NameOf>
bool KeyLess(const NameOf& name_of, const SortKey& a, const SortKey& b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  const auto same = std::min<std::size_t>({8, a.length, b.length});
  const std::size_t shorter = std::min(a.length, b.length);
  if (const int c = std::memcmp(a.bytes + same, b.bytes + same, shorter - same); c != 0) {
    return c < 0;
  }
  if (a.length != b.length) return a.length < b.length;
  if (const int c = CompareFromUtf8(name_of(a.index), name_of(b.index)); c != 0) return c < 0;
  return a.index < b.index;
}

auto ListLess(const NativeNames& names) {
  return [&names](const SortKey& a, const SortKey& b) {
    return KeyLess([&names](std::uint32_t i) { return names.Native(i); }, a, b);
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
    const std::uint8_t* bytes = arena.Free();
    std::uint64_t prefix = 0;
    for (std::uint32_t b = 0; b < 8; ++b) prefix = (prefix << 8) | (b < key_length ? bytes[b] : 0);
    out[k] = {prefix, bytes, key_length, index};
    arena.Use(key_length);
  }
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
// already in order.
template <typename Less>
void MergeRuns(std::vector<Run> runs, const Less& less, std::vector<std::uint32_t>& order) {
  std::erase_if(runs, [](const Run& run) { return run.begin == run.end; });
  if (runs.empty()) return;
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
  std::vector<std::unique_ptr<internal::WorkerThread>> workers;
  for (std::size_t r = 1; r < ranges; ++r) {
    workers.push_back(std::make_unique<internal::WorkerThread>(
        [&pieces, &less, &order, &outputs, r](const std::stop_token&) {
          MergeInto(pieces[r], less, order.data() + outputs[r]);
        }));
  }
  MergeInto(pieces[0], less, order.data());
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
  const auto less = ListLess(names);
  constexpr std::size_t kNamesPerThread = 8192;
  const std::size_t threads = std::clamp<std::size_t>(
      ThreadsWanted(), 1, std::max<std::size_t>(count / kNamesPerThread, 1));
  const std::size_t chunk = (count + threads - 1) / threads;
  std::vector<KeyArena> arenas(threads + 1);
  std::vector<Run> runs;
  const auto sort_part = [&](const UCollator* part_collator, std::size_t begin, std::size_t end,
                             KeyArena& arena) {
    MakeSortKeys(
        part_collator, end - begin,
        [&](std::size_t k) { return std::pair(names.Native(order[begin + k]), order[begin + k]); },
        arena, keys.get() + begin);
    std::sort(keys.get() + begin, keys.get() + end, less);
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
  MergeRuns(runs, less, order);
  if (threads > 1) {
    workers.clear();
    arenas.clear();
    GiveBackFreedMemory();
  }
}

// Names come in batches; each batch gets its keys, sorted, on a thread of its
// own, in one of a few lanes: a lane's next batch starts once its batch
// before has been joined, so that no more threads than lanes run and each
// lane's blocks of key bytes are filled in turn. The sorted batches are
// merged at the end.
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
  };
  bool started = false;
  UCollator* collator = nullptr;
  std::uint32_t added = 0;
  Batch batch;
  std::vector<Batch> waiting;  // until there are enough of them
  bool threads = false;
  std::vector<Lane> lanes;
  std::vector<Keys> sorted;  // one per batch
  std::size_t next_lane = 0;
  // One per lane, joined before the lanes and the keys go.
  std::vector<std::unique_ptr<internal::WorkerThread>> workers;

  // Starts the keys of `next`, and leaves it empty for the names after it.
  void Launch(Batch& next) {
    if (next.ends.empty()) return;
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
    std::swap(lane.names, next);
    next.bytes.clear();
    next.ends.clear();
    next.first = added;
    const std::size_t count = lane.names.ends.size();
    sorted.push_back({std::make_unique_for_overwrite<SortKey[]>(count), count});
    SortKey* out = sorted.back().keys.get();
    const UCollator* lane_collator = lane.collator ? lane.collator.get() : collator;
    const auto make = [&names = lane.names, lane_collator, &arena = lane.arena, out, count] {
      MakeSortKeys(
          lane_collator, count,
          [&names](std::size_t k) {
            const std::uint32_t begin = k == 0 ? 0 : names.ends[k - 1];
            return std::pair(NativeView(names.bytes).substr(begin, names.ends[k] - begin),
                             names.first + static_cast<std::uint32_t>(k));
          },
          arena, out);
      const auto name_of = [&names](std::uint32_t index) {
        const std::uint32_t k = index - names.first;
        const std::uint32_t begin = k == 0 ? 0 : names.ends[k - 1];
        return NativeView(names.bytes).substr(begin, names.ends[k] - begin);
      };
      std::sort(out, out + count,
                [&](const SortKey& a, const SortKey& b) { return KeyLess(name_of, a, b); });
    };
    if (lane.collator) {
      workers[l] =
          std::make_unique<internal::WorkerThread>([make](const std::stop_token&) { make(); });
    } else {
      make();  // the collator itself serves only this thread
    }
  }
};

ListOrderMaker::ListOrderMaker() : state_(std::make_unique<State>()) {}
ListOrderMaker::~ListOrderMaker() = default;

void ListOrderMaker::Add(NativeView name) {
  State& state = *state_;
  if (!state.started) {
    state.started = true;
    state.collator = ListCollator();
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
  MergeRuns(runs, ListLess(names), order);
  state.reset();
  GiveBackFreedMemory();
}

}  // namespace tramsel::platform
