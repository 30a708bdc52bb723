// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests of the core's internals and of the window: no thread can be
// started while a NoThreads lives, as under a process limit; the work then
// runs on the calling thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <system_error>
#include <thread>

#include "internal/worker_thread.h"

namespace tramsel::testing {

class NoThreads {
 public:
  NoThreads()
      : previous_(internal::SetThreadStarter([refused = refused_](auto) -> std::jthread {
          ++*refused;
          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        })) {}
  ~NoThreads() { internal::SetThreadStarter(previous_); }
  NoThreads(const NoThreads&) = delete;
  NoThreads& operator=(const NoThreads&) = delete;

  // How many threads were asked for and refused: the work that went through
  // the seam.
  std::size_t Refused() const { return refused_->load(); }

 private:
  std::shared_ptr<std::atomic<std::size_t>> refused_ =
      std::make_shared<std::atomic<std::size_t>>(0);
  internal::ThreadStarter previous_;
};

}  // namespace tramsel::testing
