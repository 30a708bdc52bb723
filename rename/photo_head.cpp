// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/photo_head.h"

#include <algorithm>

#include "internal/tuning.h"

namespace tramsel::internal {

bool MemoryBytes::Read(std::uint64_t offset, std::size_t count, std::string& out) const {
  if (offset >= bytes_.size()) return false;
  out.assign(bytes_.substr(static_cast<std::size_t>(offset), count));
  return true;
}

std::error_code FileHead::Open(NativeView name) {
  if (const std::error_code error = file_.Open(name)) return error;
  return file_.ReadAt(0, static_cast<std::size_t>(std::min<std::uint64_t>(Size(), kPhotoHeadBytes)),
                      head_);
}

bool FileHead::Read(std::uint64_t offset, std::size_t count, std::string& out) const {
  if (offset >= Size()) return false;
  count = std::min(count, kMostPhotoPieceBytes);
  if (offset + count <= head_.size()) {
    out.assign(std::string_view(head_).substr(static_cast<std::size_t>(offset), count));
    return true;
  }
  return !file_.ReadAt(offset, count, out) && !out.empty();
}

}  // namespace tramsel::internal
