// SPDX-License-Identifier: GPL-3.0-or-later
#include "output.h"

#include <time.h>

#include <cerrno>

namespace tramsel::cli {

namespace {

// Read once per line: the coarse clock costs a third of the precise one,
// and its few milliseconds of grain are nothing next to the interval.
OutputWriter::Clock::time_point Now() {
#ifdef CLOCK_MONOTONIC_COARSE
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0) {
    return OutputWriter::Clock::time_point(
        std::chrono::duration_cast<OutputWriter::Clock::duration>(
            std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
  }
#endif
  return OutputWriter::Clock::now();
}

}  // namespace

OutputWriter::OutputWriter(std::FILE* stream) : stream_(stream), last_write_(Now()) {
  buffer_.reserve(kChunk + 4096);
}

OutputWriter::~OutputWriter() { Flush(); }

void OutputWriter::Commit() {
  if (buffer_.empty()) return;
  if (buffer_.size() >= kChunk || Now() - last_write_ >= kInterval) Flush();
}

void OutputWriter::Flush() {
  if (!write_error_) {
    errno = 0;
    const bool written =
        std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) == buffer_.size() &&
        std::fflush(stream_) == 0;
    if (!written) {
      write_error_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
  }
  buffer_.clear();
  last_write_ = Now();
}

}  // namespace tramsel::cli
