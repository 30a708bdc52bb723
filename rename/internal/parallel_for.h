// SPDX-License-Identifier: GPL-3.0-or-later
// Work shared out side by side on a few WorkerThreads and joined at once:
// the copy of a long list's names, the dates of a large directory, the sort
// of its keys. What it costs: a thread started per share at each call,
// which only a share of thousands of items repays; the callers say how
// large a share must be. Where no thread can start, every share runs on the
// calling thread, with the same results.
#pragma once

#include <cstddef>
#include <functional>

namespace tramsel::internal {

// How many shares `count` items make when a share is to hold at least
// `per_thread` of them: at least one, at most ThreadsWanted().
std::size_t SharesFor(std::size_t count, std::size_t per_thread);

// work(0), ..., work(parts - 1) side by side: work(0) on the calling
// thread, each other part on a WorkerThread. Returns once every part has
// ended, and then throws again what the first part in order threw.
void ParallelFor(std::size_t parts, const std::function<void(std::size_t part)>& work);

// [0, count) in even ranges of at least `per_thread` items (the last one
// shorter), work(begin, end) for each, as ParallelFor runs its parts.
void ParallelForRanges(std::size_t count, std::size_t per_thread,
                       const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace tramsel::internal
