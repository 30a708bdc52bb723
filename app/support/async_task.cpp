// SPDX-License-Identifier: GPL-3.0-or-later
#include "async_task.h"

#include <QMetaObject>
#include <system_error>
#include <utility>

namespace tramsel {

AsyncTask::AsyncTask(QObject* parent) : QObject(parent) {}

AsyncTask::~AsyncTask() {
  if (stop_) *stop_ = true;
  // Its result, posted to this object, goes with it.
  if (thread_.joinable()) thread_.join();
}

void AsyncTask::Start(Work work) {
  ++generation_;
  if (running_) {
    *stop_ = true;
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

void AsyncTask::Launch(Work work) {
  running_ = true;
  stop_ = std::make_shared<std::atomic<bool>>(false);
  const std::uint64_t generation = generation_;
  auto run = [this, generation, work = std::move(work), stop = stop_] {
    std::function<void()> deliver;
    try {
      deliver = work(*stop);
    } catch (...) {  // no exception leaves a thread; the piece shows nothing
    }
    QMetaObject::invokeMethod(
        this, [this, generation, deliver = std::move(deliver)] { Finished(generation, deliver); },
        Qt::QueuedConnection);
  };
  try {
    thread_ = std::thread(run);
  } catch (const std::system_error&) {
    run();  // no thread: the work runs here, and the window waits for it
  }
}

void AsyncTask::Finished(std::uint64_t generation, const std::function<void()>& deliver) {
  if (thread_.joinable()) thread_.join();
  running_ = false;
  if (generation == generation_ && deliver) deliver();
  if (waiting_) Launch(std::exchange(waiting_, nullptr));
}

}  // namespace tramsel
