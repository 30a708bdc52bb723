#include "output.h"

namespace tramsel::cli {

OutputWriter::OutputWriter(std::FILE* stream) : stream_(stream), last_write_(Clock::now()) {
  buffer_.reserve(kChunk + 4096);
}

OutputWriter::~OutputWriter() { Flush(); }

void OutputWriter::Commit() {
  if (buffer_.empty()) return;
  // The clock costs a few nanoseconds; a line of output far more.
  if (buffer_.size() >= kChunk || Clock::now() - last_write_ >= kInterval) Flush();
}

void OutputWriter::Flush() {
  if (!buffer_.empty()) {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
    buffer_.clear();
  }
  std::fflush(stream_);
  last_write_ = Clock::now();
}

}  // namespace tramsel::cli
