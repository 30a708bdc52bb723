// SPDX-License-Identifier: GPL-3.0-or-later
// Which file a name stands for: the device (volume) and the file's number on
// it. A rename keeps both; another file put under the same name has another.
#pragma once

#include <cstdint>

namespace tramsel {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;  // 0: not known
  bool Known() const { return file != 0; }
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

}  // namespace tramsel
