// SPDX-License-Identifier: GPL-3.0-or-later
// The list order of a large directory made while it is read: the sort keys
// of each batch of names are made and sorted on a thread of its own as the
// names come, so that at the end of the read only the merge is left. Why:
// the keys are most of the order's cost, and the read mostly waits on the
// kernel. What it costs: a copy of the names in batches, up to
// ThreadsWanted() threads beside the read (which then shares its caches
// with them), and a collator for each lane.
#include <unicode/ucol.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "internal/locale_icu.h"
#include "internal/platform.h"
#include "internal/sorted_runs.h"
#include "internal/tuning.h"
#include "internal/worker_thread.h"

namespace tramsel::internal {

// Names come in batches; each batch gets its keys, sorted, on a thread of its
// own, in one of a few lanes: a lane's next batch starts once its batch
// before has been joined, so that no more threads than lanes run and each
// lane's blocks of key bytes are filled in turn. The sorted batches are
// merged at the end. The batches have ranks for keys until a name without
// them comes; from then on the collator makes the keys, and at the end
// also those of the batches before.
struct ListOrderMaker::State {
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
  std::vector<std::unique_ptr<WorkerThread>> workers;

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
    if (!lane.collator) lane.collator = CloneCollator(collator);
    return lane;
  }

  // On the lane's thread, or here where the lane has no collator of its own
  // (the collator itself serves only this thread).
  void Start(Lane& lane, std::function<void(const UCollator*)> work) {
    if (lane.collator) {
      const UCollator* own = lane.collator.get();
      workers[static_cast<std::size_t>(&lane - lanes.data())] = std::make_unique<WorkerThread>(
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
  if (state.batch.ends.empty() && state.batch.ends.capacity() < kListBatch) {
    // Room for a whole batch at once: growing would copy it, and fault in
    // fresh pages each time.
    state.batch.ends.reserve(kListBatch);
    state.batch.bytes.reserve(kListBatch * kUsualNameBytes);
  }
  state.batch.bytes.append(name);
  state.batch.ends.push_back(static_cast<std::uint32_t>(state.batch.bytes.size()));
  if (state.batch.ends.size() < kListBatch) return;
  if (state.threads) {
    state.Launch(state.batch);
    return;
  }
  state.waiting.push_back(std::exchange(state.batch, State::Batch{{}, {}, state.added}));
  if (state.waiting.size() == kListBatchesBeforeThreads) {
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
  MergeInListOrder(std::move(runs), names, ranked ? state->collator : nullptr, order);
  state.reset();
  GiveBackFreedMemory();
}

}  // namespace tramsel::internal
