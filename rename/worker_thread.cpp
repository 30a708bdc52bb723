#include "internal/worker_thread.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace tramsel::internal {

std::size_t ThreadsWanted() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

namespace {

std::jthread StartThread(std::function<void(std::stop_token)> work) {
  return std::jthread(std::move(work));
}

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

WorkerThread::WorkerThread(std::function<void(const std::stop_token&)> work)
    : work_(std::move(work)) {
  // The work keeps its exception for Join: none may leave a thread.
  auto guarded = [this](const std::stop_token& stop) {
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

}  // namespace tramsel::internal
