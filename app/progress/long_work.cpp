// SPDX-License-Identifier: GPL-3.0-or-later
#include "long_work.h"

#include <QEventLoop>
#include <QWidget>
#include <atomic>
#include <exception>

#include "async_task.h"

namespace tramsel {

LongWork::LongWork(QWidget* window) : QObject(window), window_(window) {}

LongWork::~LongWork() = default;

void LongWork::Attach(PassHooks& hooks) {
  // Called after every entry: two stores, next to nothing beside a rename.
  hooks.progress = [this](std::size_t done, std::size_t total) {
    progress_.done.store(done, std::memory_order_relaxed);
    progress_.total.store(total, std::memory_order_relaxed);
  };
  hooks.stop = &progress_.stop;
}

void LongWork::Run(const std::function<void()>& work) {
  progress_.done = 0;
  progress_.total = 0;
  progress_.stop = false;

  std::exception_ptr error;
  AsyncTask task;
  task.Start([&](const std::atomic<bool>&) -> std::function<void()> {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    return nullptr;
  });
  // Until the dialog shows, only what is not input is handled: repaints,
  // timers, the window system's own messages.
  if (!task.Wait(QEventLoop::ExcludeUserInputEvents, kDialogDelay)) {
    const ProgressDialog dialog(window_, progress_);
    task.Wait();
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace tramsel
