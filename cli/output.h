// SPDX-License-Identifier: GPL-3.0-or-later
// The report on standard output, written as the command goes: in chunks of
// at least 64 KiB or every 100 ms, whichever comes first, so that a pass that
// is stopped or killed has shown every line up to there, and a write per
// line does not cost more than the renames.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

namespace tramsel::cli {

class OutputWriter {
 public:
  explicit OutputWriter(std::FILE* stream);
  ~OutputWriter();
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // Where the next lines go; Commit after adding them.
  std::string& Buffer() { return buffer_; }
  // Writes the buffer out when it is full enough or old enough.
  void Commit();
  // Writes everything out now.
  void Flush();
  // Why the report could not be written (a full disk, a closed pipe, ...);
  // empty while every write succeeded. After the first failure the rest is
  // dropped: the renames go on, the report is the one thing lost.
  std::error_code WriteError() const { return write_error_; }

  static constexpr std::size_t kChunk = 1 << 16;
  static constexpr std::chrono::milliseconds kInterval{100};

  // Read as a coarse clock where there is one; only differences count.
  using Clock = std::chrono::steady_clock;

 private:
  std::FILE* stream_;
  std::string buffer_;
  Clock::time_point last_write_;
  std::error_code write_error_;
};

}  // namespace tramsel::cli
