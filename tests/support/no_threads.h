// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests of the core's internals: no thread can be started while a
// NoThreads lives, as under a process limit; the work then runs on the
// calling thread.
#pragma once

#include <system_error>
#include <thread>

#include "internal/worker_thread.h"

namespace tramsel::testing {

class NoThreads {
 public:
  NoThreads()
      : previous_(internal::SetThreadStarter([](auto) -> std::jthread {
          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        })) {}
  ~NoThreads() { internal::SetThreadStarter(previous_); }
  NoThreads(const NoThreads&) = delete;
  NoThreads& operator=(const NoThreads&) = delete;

 private:
  internal::ThreadStarter previous_;
};

}  // namespace tramsel::testing
