// SPDX-License-Identifier: GPL-3.0-or-later
// The window's one way off its user-interface thread: work on the core's
// WorkerThread, one piece at a time, its result handed back to the thread of
// this object. A piece that a newer one replaced is asked to stop, its
// result is dropped, and the newer one starts when it has ended: however
// fast the requests come, one piece runs. Where no thread can start, the
// piece runs within Start and its result still comes through the event
// queue, as it does from a thread.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "rename/worker_thread.h"

namespace tramsel {

class AsyncTask : public QObject {
  Q_OBJECT

 public:
  // Runs off the user-interface thread; may end early once `stop` is set.
  // What it returns runs on this object's thread, unless it is stale. A
  // piece that throws shows nothing.
  using Work = std::function<std::function<void()>(const std::atomic<bool>& stop)>;

  explicit AsyncTask(QObject* parent = nullptr);
  // Stops the piece in flight and waits for it.
  ~AsyncTask() override;

  void Start(Work work);
  // The piece in flight is stopped and its result dropped; a waiting one is
  // forgotten.
  void Drop();
  bool Busy() const { return running_; }

  // Handles this thread's events, those that `flags` let through, until no
  // piece runs or `longest` has passed. Returns whether none runs.
  bool Wait(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents,
            std::optional<std::chrono::milliseconds> longest = std::nullopt);

 Q_SIGNALS:
  // The last piece has ended and its result, if any, was handed over.
  void Idle();

 private:
  void Launch(Work work);
  void Finished(std::uint64_t generation, const std::function<void()>& deliver);

  std::unique_ptr<WorkerThread> worker_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::uint64_t generation_ = 0;
  bool running_ = false;
  Work waiting_;
};

}  // namespace tramsel
