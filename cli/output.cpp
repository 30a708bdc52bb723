#include "output.h"

#include <cerrno>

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
  last_write_ = Clock::now();
}

}  // namespace tramsel::cli
