// SPDX-License-Identifier: GPL-3.0-or-later
#include "async_task.h"

#include <QMetaObject>
#include <QTimer>
#include <utility>

namespace tramsel {

AsyncTask::AsyncTask(QObject* parent) : QObject(parent) {}

AsyncTask::~AsyncTask() {
  if (stop_) *stop_ = true;
  // Its result, posted to this object, goes with it.
  worker_.reset();
}

void AsyncTask::Start(Work work) {
  ++generation_;
  if (running_) {
    *stop_ = true;
    // Only the newest request waits: with A running, B and then C leaves C here, and B does not
    // run.
    waiting_ = std::move(work);
    return;
  }
  Launch(std::move(work));
}

void AsyncTask::Drop() {
  ++generation_;
  if (running_) *stop_ = true;
  waiting_ = nullptr;
}

bool AsyncTask::Wait(QEventLoop::ProcessEventsFlags flags,
                     std::optional<std::chrono::milliseconds> longest) {
  if (!running_) return true;
  QEventLoop loop;
  connect(this, &AsyncTask::Idle, &loop, &QEventLoop::quit);
  if (longest) QTimer::singleShot(*longest, &loop, &QEventLoop::quit);
  loop.exec(flags);
  return !running_;
}

void AsyncTask::Launch(Work work) {
  running_ = true;
  // A new flag for each piece, so that a stop asked of the last one does not carry over.
  stop_ = std::make_shared<std::atomic<bool>>(false);
  const std::uint64_t generation = generation_;
  worker_ = std::make_unique<WorkerThread>([this, generation, work = std::move(work),
                                            stop = stop_](const std::stop_token&) {
    std::function<void()> deliver;
    try {
      deliver = work(*stop);
    } catch (...) {  // the piece shows nothing
    }
    // Queued even when the work ran within Launch, so that Finished, which destroys the worker,
    // does not run inside the worker's own call.
    QMetaObject::invokeMethod(
        this, [this, generation, deliver = std::move(deliver)] { Finished(generation, deliver); },
        Qt::QueuedConnection);
  });
}

void AsyncTask::Finished(std::uint64_t generation, const std::function<void()>& deliver) {
  worker_.reset();
  // Cleared before delivery, so that a Start made by deliver launches at once.
  running_ = false;
  // A piece launched as generation 1 and followed by another Start finds generation_ at 2: its
  // result is dropped and the waiting piece is launched.
  if (generation == generation_ && deliver) deliver();
  if (waiting_) Launch(std::exchange(waiting_, nullptr));
  // What was delivered may have started the next piece.
  if (!running_) Q_EMIT Idle();
}

}  // namespace tramsel
