// SPDX-License-Identifier: GPL-3.0-or-later
// Work shared out over a few threads: every item exactly once, in ranges
// of at least the share asked for, with threads or without; what a part
// throws reaches the caller once every part has ended.
#include "internal/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "internal/worker_thread.h"
#include "support/no_threads.h"

namespace tramsel {
namespace {

using testing::NoThreads;

// Rows cover zero items, a share larger than the count, counts that do not divide evenly, and a
// share of zero, which must still hand out all five items.
TEST(ParallelForTest, EveryItemOnceInSharesOfAtLeastTheLeast) {
  struct Row {
    std::size_t count;
    std::size_t per_thread;
  };
  const Row rows[] = {{0, 1}, {1, 1}, {7, 100}, {10, 1}, {10, 3}, {100000, 8192}, {5, 0}};
  for (const bool threads : {true, false}) {
    // The optional keeps the object alive through all rows of the second pass and leaves the first
    // pass without one.
    std::optional<NoThreads> no_threads;
    if (!threads) no_threads.emplace();
    for (const Row& row : rows) {
      std::vector<std::atomic<int>> visits(row.count);
      std::mutex mutex;
      std::vector<std::pair<std::size_t, std::size_t>> ranges;
      internal::ParallelForRanges(row.count, row.per_thread,
                                  [&](std::size_t begin, std::size_t end) {
                                    for (std::size_t i = begin; i < end; ++i) ++visits[i];
                                    // The ranges need the lock since parts may append at once; the
                                    // visit counts are atomic and do without it.
                                    const std::lock_guard lock(mutex);
                                    ranges.emplace_back(begin, end);
                                  });
      const std::string label = std::to_string(row.count) + " by " +
                                std::to_string(row.per_thread) + (threads ? "" : ", no threads");
      for (std::size_t i = 0; i < row.count; ++i) ASSERT_EQ(visits[i], 1) << label << ": " << i;
      EXPECT_LE(ranges.size(), internal::ThreadsWanted()) << label;
      for (const auto& [begin, end] : ranges) {
        // The range that reaches the end is exempt, since it may hold a remainder: 7 items at 100
        // each can give no more than 0 to 7.
        if (end != row.count) {
          EXPECT_GE(end - begin, row.per_thread) << label;
        }
        // With no items the body may be called once with an empty range, or not at all; both pass.
        EXPECT_TRUE(begin < end || row.count == 0) << label << ": empty range at " << begin;
      }
    }
  }
}

TEST(ParallelForTest, WhatAPartThrewReachesTheCallerAfterEveryPartEnded) {
  constexpr std::size_t kParts = 4;
  for (const bool threads : {true, false}) {
    std::optional<NoThreads> no_threads;
    if (!threads) no_threads.emplace();
    for (const std::size_t throwing : {std::size_t{0}, std::size_t{2}}) {
      std::atomic<std::size_t> ended = 0;
      try {
        internal::ParallelFor(kParts, [&](std::size_t part) {
          // The throw comes before the count, so the throwing part is left out and three of the
          // four remain.
          if (part == throwing) throw std::runtime_error("part " + std::to_string(part));
          ++ended;
        });
        ADD_FAILURE() << "nothing thrown from part " << throwing;
      } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "part " + std::to_string(throwing));
      }
      // The count is read right after the exception arrives, so a part still running would show as
      // a lower number. Without threads it also shows that parts after the failed one still run:
      // when part 0 throws, parts 1 to 3 must follow.
      EXPECT_EQ(ended, kParts - 1) << "part " << throwing << (threads ? "" : ", no threads");
    }
  }
}

}  // namespace
}  // namespace tramsel
