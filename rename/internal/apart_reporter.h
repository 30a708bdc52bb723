// SPDX-License-Identifier: GPL-3.0-or-later
// The outcomes of a large command, reported from a thread of its own while
// the renames go on (PassHooks::outcome).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

#include "internal/tuning.h"
#include "internal/worker_thread.h"
#include "rename/outcome.h"
#include "rename/rename_pass.h"

namespace tramsel::internal {

// Hands outcome i to the hook that wants it.
inline void ReportOutcome(const PassHooks& hooks, const Outcomes& outcomes, std::size_t i) {
  if (hooks.outcome) hooks.outcome(outcomes, i);
}

// Reports the outcomes made final, in order. For a command long enough to
// gain from it, and that has an outcome hook, a thread of its own reports, and
// the renaming thread only says how far they go; otherwise, or where no
// thread can be had, the renaming thread reports each as it comes.
class ApartReporter {
 public:
  // For a command of `count` outcomes.
  ApartReporter(const PassHooks& hooks, const Outcomes& outcomes, std::size_t count);
  ApartReporter(const ApartReporter&) = delete;
  ApartReporter& operator=(const ApartReporter&) = delete;
  ~ApartReporter();

  // Outcome i, and every one before it, is final.
  void Report(std::size_t i) {
    if (thread_) {
      final_.store(i + 1, std::memory_order_release);
    } else {
      ReportOutcome(hooks_, outcomes_, i);
    }
  }
  // A report threw on the thread: the renames should stop, and Finish
  // hands it on.
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }
  // Reports what is final and not reported yet, and joins.
  void Finish();

 private:
  void SetDone();
  void ReportUntilDone();

  const PassHooks& hooks_;
  const Outcomes& outcomes_;
  std::atomic<std::size_t> final_{0};
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;                   // guarded by mutex_
  std::optional<WorkerThread> thread_;  // last: it uses the others
};

}  // namespace tramsel::internal
