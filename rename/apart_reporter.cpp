// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/apart_reporter.h"

#include "internal/tuning.h"

namespace tramsel::internal {

// Reports outcomes from a separate thread while the pass goes on, for large counts with an outcome
// hook only. The thread wakes at intervals, reads how many outcomes are final and reports the new
// ones in order. Without a thread, Finish and the destructor do nothing.
ApartReporter::ApartReporter(const PassHooks& hooks, const Outcomes& outcomes, std::size_t count)
    : hooks_(hooks), outcomes_(outcomes) {
  if (count <= kReportApartAbove || !hooks.outcome) return;
  thread_.emplace([this](const std::stop_token& stop) {
    if (stop.stop_possible()) ReportUntilDone();
  });
  if (!thread_->OnThreadOfItsOwn()) thread_.reset();
}

ApartReporter::~ApartReporter() {
  if (!thread_) return;
  SetDone();
  thread_.reset();
}

void ApartReporter::Finish() {
  if (!thread_) return;
  SetDone();
  thread_->Join();
}

void ApartReporter::SetDone() {
  {
    // Set under the mutex, so the change cannot slip between the waiter's test and its sleep.
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
}

void ApartReporter::ReportUntilDone() {
  try {
    std::size_t reported = 0;
    for (bool done = false; !done;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, kReportInterval, [this] { return done_; });
        // Copied before final_ is read, so the last round reports the remainder.
        done = done_;
      }
      // Once done is seen, every Final has been made.
      const std::size_t ready = final_.load(std::memory_order_acquire);
      for (; reported < ready; ++reported) ReportOutcome(hooks_, outcomes_, reported);
    }
  } catch (...) {
    failed_.store(true, std::memory_order_relaxed);
    throw;
  }
}

}  // namespace tramsel::internal
