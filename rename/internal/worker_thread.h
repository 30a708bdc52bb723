// SPDX-License-Identifier: GPL-3.0-or-later
// The seam under every WorkerThread (rename/worker_thread.h): how a thread
// is started, which a test can make fail, and how many the core shares its
// work out over.
#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <thread>

#include "rename/worker_thread.h"

namespace tramsel::internal {

using tramsel::WorkerThread;

// Starts a thread running `work`, or throws std::system_error (as
// std::jthread does) when the system has none to give.
using ThreadStarter = std::function<std::jthread(std::function<void(std::stop_token)> work)>;

// The starter every WorkerThread uses; tests put in one that fails. Returns
// the previous one.
ThreadStarter SetThreadStarter(ThreadStarter starter);

// Threads for work shared out side by side: the machine's, at most 8.
std::size_t ThreadsWanted();

}  // namespace tramsel::internal
