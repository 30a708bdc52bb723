// SPDX-License-Identifier: GPL-3.0-or-later
// A file's bytes as the photo readers ask for them: its head, read in one
// call at the open, and pieces further in only where a format points there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "internal/platform.h"
#include "rename/native_names.h"

namespace tramsel::internal {

class ByteSource {
 public:
  virtual std::uint64_t Size() const = 0;
  // The bytes [offset, offset + count) into `out`, fewer at the end; false
  // when none can be had there.
  virtual bool Read(std::uint64_t offset, std::size_t count, std::string& out) const = 0;

 protected:
  ~ByteSource() = default;
};

// Bytes held in memory: a piece already read, the fuzzer's input.
class MemoryBytes final : public ByteSource {
 public:
  explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, std::size_t count, std::string& out) const override;

 private:
  std::string_view bytes_;
};

// A file of the current directory, its head read at the open.
class FileHead final : public ByteSource {
 public:
  std::error_code Open(NativeView name);
  std::string_view Head() const { return head_; }
  std::uint64_t Size() const override { return file_.Size(); }
  // From the head where it holds the bytes, else from the file.
  bool Read(std::uint64_t offset, std::size_t count, std::string& out) const override;
  const ReadOnlyFile& File() const { return file_; }

 private:
  ReadOnlyFile file_;
  std::string head_;
};

}  // namespace tramsel::internal
