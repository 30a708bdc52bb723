// SPDX-License-Identifier: GPL-3.0-or-later
// The new names of the rename by date: NameS, the number zero-padded to the
// width of the count, and the old name's three-letter extension.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rename/native_names.h"
#include "rename/text.h"

namespace tramsel::internal {

class DateNames {
 public:
  // For `count` numbered files.
  DateNames(const Text& NameS, std::size_t count);

  // The new name of the file numbered `number` whose name is `old_name`, in
  // the file system's form. When the name's last four units are ASCII they
  // are its last four characters, so most names are made without decoding;
  // the others, or all with `through_text`, are made as MakeText makes them.
  void Make(NativeView old_name, std::size_t number, NativeString& out,
            bool through_text = false) const;
  // The same as a text.
  Text MakeText(const Text& OldName, std::size_t number) const;

 private:
  Text NameS_;
  NativeString native_NameS_;
  std::uint8_t width_;
};

}  // namespace tramsel::internal
