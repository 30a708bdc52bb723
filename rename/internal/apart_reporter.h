// The outcomes of a large command, reported from a thread of its own while
// the renames go on (PassHooks::report_apart).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

#include "internal/worker_thread.h"
#include "rename/outcome.h"
#include "rename/rename_pass.h"

namespace tramsel::internal {

// Reports the outcomes made final, in order, so that the renaming thread
// only says how far they go. Where no thread can be had it is not Running,
// and the renaming thread reports as it goes.
class ApartReporter {
 public:
  ApartReporter(const PassHooks& hooks, const Outcomes& outcomes);
  ApartReporter(const ApartReporter&) = delete;
  ApartReporter& operator=(const ApartReporter&) = delete;
  ~ApartReporter();

  bool Running() const { return thread_.has_value(); }
  // The outcomes before `count` are final.
  void Final(std::size_t count) { final_.store(count, std::memory_order_release); }
  // A report threw: the renames should stop, and Finish hands it on.
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }
  // Reports what is final and not reported yet, and joins.
  void Finish();

 private:
  // Often enough that the report keeps up with its 100 ms writes.
  static constexpr std::chrono::milliseconds kInterval{5};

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

// Whether a command of `count` outcomes reports apart: its hooks allow it,
// and it is long enough to gain from a thread.
inline bool WantsReportApart(const PassHooks& hooks, std::size_t count) {
  constexpr std::size_t kLongerThan = 1024;
  return hooks.report_apart && count > kLongerThan && (hooks.outcome_at || hooks.outcome);
}

}  // namespace tramsel::internal
