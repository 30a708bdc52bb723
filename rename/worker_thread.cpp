// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/worker_thread.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "internal/tuning.h"

namespace tramsel::internal {

std::size_t ThreadsWanted() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
}

namespace {

std::jthread StartThread(std::function<void(std::stop_token)> work) {
  return std::jthread(std::move(work));
}

#ifdef __linux__
// A new thread often starts on the processor of the thread that started it,
// and the two then share it until the scheduler moves one: for the first
// tens of milliseconds, which a thread of its own is there to save. The new
// thread keeps off that processor.
int CurrentProcessor() { return sched_getcpu(); }
void KeepOff(int processor) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (processor < 0 || processor >= CPU_SETSIZE) return;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed))
    return;
  CPU_CLR(processor, &allowed);
  if (CPU_COUNT(&allowed) > 0) sched_setaffinity(0, sizeof allowed, &allowed);
}
#else
int CurrentProcessor() { return -1; }
void KeepOff(int) {}
#endif

std::mutex starter_mutex;
ThreadStarter& Starter() {
  static ThreadStarter starter = StartThread;
  return starter;
}

ThreadStarter CurrentStarter() {
  std::lock_guard lock(starter_mutex);
  return Starter();
}

}  // namespace

ThreadStarter SetThreadStarter(ThreadStarter starter) {
  std::lock_guard lock(starter_mutex);
  if (!starter) starter = StartThread;
  return std::exchange(Starter(), std::move(starter));
}

}  // namespace tramsel::internal

namespace tramsel {

using internal::CurrentProcessor;
using internal::CurrentStarter;
using internal::KeepOff;

WorkerThread::WorkerThread(std::function<void(const std::stop_token&)> work)
    : work_(std::move(work)) {
  // The work keeps its exception for Join: none may leave a thread.
  // Only a thread of its own moves: run here, the work leaves this one be.
  auto guarded = [this, caller = std::this_thread::get_id(),
                  processor = CurrentProcessor()](const std::stop_token& stop) {
    if (std::this_thread::get_id() != caller) KeepOff(processor);
    try {
      work_(stop);
    } catch (...) {
      error_ = std::current_exception();
    }
  };
  try {
    thread_ = CurrentStarter()(guarded);
    own_thread_ = true;
  } catch (const std::system_error&) {
    guarded(std::stop_token());
  } catch (const std::bad_alloc&) {
    guarded(std::stop_token());
  }
}

WorkerThread::~WorkerThread() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

void WorkerThread::Join() {
  if (thread_.joinable()) thread_.join();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

}  // namespace tramsel
