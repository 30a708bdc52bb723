// SPDX-License-Identifier: GPL-3.0-or-later
// The file system asked in texts, for those who hold names as texts: stand-ins
// that wrap or count the calls, and the tests.
#pragma once

#include <cstdint>

#include "rename/file_system.h"
#include "rename/native_names.h"
#include "rename/text.h"

namespace tramsel::internal {

// Decodes the names the commands hand over, for a file system that answers
// in texts.
class TextFileSystem : public FileSystem {
 public:
  virtual RenameResult Rename(const Text& old_name, const Text& new_name) = 0;
  virtual std::int32_t LastWriteDosDateTime(const Text& name) = 0;

  RenameResult RenameNative(NativeView old_name, NativeView new_name) final {
    return Rename(FromNative(old_name), FromNative(new_name));
  }
  std::int32_t LastWriteNative(NativeView name) final {
    return LastWriteDosDateTime(FromNative(name));
  }
};

inline RenameResult RenameText(FileSystem& files, const Text& old_name, const Text& new_name) {
  return files.RenameNative(ToNative(old_name), ToNative(new_name));
}

}  // namespace tramsel::internal
