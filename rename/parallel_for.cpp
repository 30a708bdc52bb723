// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/parallel_for.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "internal/worker_thread.h"

namespace tramsel::internal {

std::size_t SharesFor(std::size_t count, std::size_t per_thread) {
  return std::clamp<std::size_t>(count / std::max<std::size_t>(per_thread, 1), 1, ThreadsWanted());
}

void ParallelFor(std::size_t parts, const std::function<void(std::size_t part)>& work) {
  // Joined on every path, also while what a part threw unwinds.
  std::vector<std::unique_ptr<WorkerThread>> workers;
  for (std::size_t part = 1; part < parts; ++part) {
    workers.push_back(
        std::make_unique<WorkerThread>([&work, part](const std::stop_token&) { work(part); }));
  }
  if (parts > 0) work(0);
  for (const auto& worker : workers) worker->Join();
}

void ParallelForRanges(std::size_t count, std::size_t per_thread,
                       const std::function<void(std::size_t begin, std::size_t end)>& work) {
  const std::size_t shares = SharesFor(count, per_thread);
  const std::size_t share = (count + shares - 1) / shares;
  // No range left empty where rounding up the share leaves nothing for the
  // last ones.
  const std::size_t ranges = share == 0 ? 1 : (count + share - 1) / share;
  ParallelFor(ranges, [&](std::size_t range) {
    const std::size_t begin = range * share;
    work(begin, std::min(count, begin + share));
  });
}

}  // namespace tramsel::internal
