// SPDX-License-Identifier: GPL-3.0-or-later
// Work handed to a thread of its own where one can be started. A process
// limit or a lack of memory can refuse a thread: the work then runs on the
// calling thread, with the same results. The thread is joined on every path
// (also while an exception unwinds), and what the work throws reaches the
// caller through Join. The core's own threads and the window's work off its
// user-interface thread all start here.
#pragma once

#include <exception>
#include <functional>
#include <stop_token>
#include <thread>

namespace tramsel {

class WorkerThread {
 public:
  // Runs `work` on a new thread, or here and now when none can be started;
  // here, its stop token is one that can never ask (stop_possible() is
  // false). The work should return soon once its stop token asks it to.
  explicit WorkerThread(std::function<void(const std::stop_token&)> work);
  // Asks the work to stop and joins it.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Waits for the work's end and throws again what it threw, if anything.
  void Join();
  // False when the work ran on the calling thread.
  bool OnThreadOfItsOwn() const { return own_thread_; }

 private:
  std::function<void(const std::stop_token&)> work_;
  std::exception_ptr error_;
  std::jthread thread_;
  bool own_thread_ = false;
};

}  // namespace tramsel
