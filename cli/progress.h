// SPDX-License-Identifier: GPL-3.0-or-later
// Progress of a long run on a terminal: a line on stderr rewritten in place,
// at most every 100 ms, so that it costs next to nothing per file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace tramsel::cli {

class ProgressLine {
 public:
  // A disabled line prints nothing (stderr is no terminal).
  ProgressLine(std::FILE* stream, bool enabled);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(std::size_t done, std::size_t total);
  // Wipes the line, so that what follows starts on a clean one.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{100};
  // Reading the clock for every file of a dry run would cost more than the
  // simulated rename; every few dozen files is often enough.
  static constexpr std::size_t kClockEvery = 64;

  std::FILE* stream_;
  bool enabled_;
  Clock::time_point next_;
  std::size_t shown_width_ = 0;
};

}  // namespace tramsel::cli
