// SPDX-License-Identifier: GPL-3.0-or-later
// The machinery of the list order of a large directory, free of any
// collator: one key per name in blocks that never move, sorted runs of
// them, and the runs merged into one order through a tree of losers on a
// few threads. Why: sorting with the collator compares n log n times, each
// a walk through two names; one key per name and a sort of small records
// holding them compares integers for most pairs. What it costs: every
// key's bytes are held until the order is made (a byte a character with
// ranks, more with the collator's keys), and the merge reads every key once
// more.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "internal/parallel_for.h"
#include "internal/worker_thread.h"

namespace tramsel::internal {

// A name's sort key, its first eight bytes also as a big-endian number
// (zeros after a shorter key): most comparisons are then one of integers.
struct SortKey {
  std::uint64_t prefix;
  const std::uint8_t* bytes;
  std::uint32_t length;
  std::uint32_t index;  // into the names
};

inline SortKey KeyAt(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t index) {
  std::uint64_t prefix = 0;
  for (std::uint32_t b = 0; b < 8; ++b) prefix = (prefix << 8) | (b < length ? bytes[b] : 0);
  return {prefix, bytes, length, index};
}

// Blocks that never move: keys point into them while more are made, and
// nothing is copied to make room.
class KeyArena {
 public:
  std::uint8_t* Free() const { return free_; }
  std::size_t Room() const { return static_cast<std::size_t>(end_ - free_); }
  void Use(std::size_t bytes) { free_ += bytes; }
  void NewBlock(std::size_t at_least);

 private:
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::uint8_t* free_ = nullptr;
  std::uint8_t* end_ = nullptr;
};

// The keys of a large directory were freed on the threads that made them,
// where the allocator keeps them for those threads: they go back to the
// system, so that what the list holds next does not come on top of them.
void GiveBackFreedMemory();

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

// Every run cut into one piece per range, and where each range's output
// begins.
struct Ranges {
  std::vector<std::vector<Run>> pieces;  // pieces[r][k]: the piece of run k in range r
  std::vector<std::size_t> outputs;      // ranges + 1 of them
};

// The splitters are quantiles of the quantiles of all runs, so that the
// ranges stay even also when the directory gave its names already in order.
template <typename Less>
Ranges CutIntoRanges(const std::vector<Run>& runs, std::size_t ranges, const Less& less) {
  std::vector<SortKey> quantiles;
  for (const Run& run : runs) {
    for (std::size_t r = 1; r < ranges; ++r)
      quantiles.push_back(run.begin[run.size() * r / ranges]);
  }
  std::sort(quantiles.begin(), quantiles.end(), less);
  Ranges cut{std::vector<std::vector<Run>>(ranges, std::vector<Run>(runs.size())),
             std::vector<std::size_t>(ranges + 1, 0)};
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const SortKey* at = runs[k].begin;
    for (std::size_t r = 0; r < ranges; ++r) {
      const SortKey* end =
          r + 1 < ranges ? std::lower_bound(at, runs[k].end,
                                            quantiles[quantiles.size() * (r + 1) / ranges], less)
                         : runs[k].end;
      cut.pieces[r][k] = {at, end};
      cut.outputs[r + 1] += static_cast<std::size_t>(end - at);
      at = end;
    }
  }
  for (std::size_t r = 0; r < ranges; ++r) cut.outputs[r + 1] += cut.outputs[r];
  return cut;
}

// Sorted runs merged into `order` on up to as many threads as there are
// runs: splitters cut every run into pieces, the pieces of one range follow
// those of the range before in the order, and each range is merged into its
// own place at once. `less` is the order on the calling thread; less_for()
// gives the order for one other thread, or nothing where that range is to
// be merged on the calling thread after all. It is asked on the calling
// thread, before any range is merged.
template <typename Less, typename LessFor>
void MergeRuns(std::vector<Run> runs, const Less& less, const LessFor& less_for,
               std::vector<std::uint32_t>& order) {
  std::erase_if(runs, [](const Run& run) { return run.begin == run.end; });
  if (runs.empty()) return;
  const std::size_t ranges = std::min<std::size_t>(runs.size(), ThreadsWanted());
  const Ranges cut = CutIntoRanges(runs, ranges, less);
  using OwnLess = typename std::invoke_result_t<const LessFor&>::value_type;
  std::vector<std::size_t> here = {0};  // the ranges merged on this thread
  std::vector<std::pair<std::size_t, OwnLess>> apart;
  for (std::size_t r = 1; r < ranges; ++r) {
    std::optional<OwnLess> own = less_for();
    if (own) {
      apart.emplace_back(r, std::move(*own));
    } else {
      here.push_back(r);
    }
  }
  ParallelFor(apart.size() + 1, [&](std::size_t part) {
    if (part > 0) {
      const auto& [r, own] = apart[part - 1];
      MergeInto(cut.pieces[r], own, order.data() + cut.outputs[r]);
      return;
    }
    for (const std::size_t r : here) MergeInto(cut.pieces[r], less, order.data() + cut.outputs[r]);
  });
}

}  // namespace tramsel::internal
