// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress.h"

#include <string>

namespace tramsel::cli {

// Rewrites one status line in place by starting it with a carriage return. The first line waits
// for a full interval, so short runs show nothing.
ProgressLine::ProgressLine(std::FILE* stream, bool enabled)
    : stream_(stream), enabled_(enabled), next_(Clock::now() + kInterval) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Update(std::size_t done, std::size_t total) {
  // A count such as 100 is skipped even if it is the last.
  if (!enabled_ || done % kClockEvery != 0) return;
  const Clock::time_point now = Clock::now();
  if (now < next_) return;
  next_ = now + kInterval;
  const std::string line =
      "Zpracováno " + std::to_string(done) + " z " + std::to_string(total) + " souborů";
  std::fprintf(stream_, "\r%s", line.c_str());
  std::fflush(stream_);
  // Bytes, not columns: "á" counts as two, so Clear writes enough spaces.
  shown_width_ = line.size();
}

void ProgressLine::Clear() {
  if (shown_width_ == 0) return;
  std::fprintf(stream_, "\r%s\r", std::string(shown_width_, ' ').c_str());
  std::fflush(stream_);
  shown_width_ = 0;
}

}  // namespace tramsel::cli
