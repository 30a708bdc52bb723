// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/dos_date_time.h"

namespace tramsel::internal {

std::int32_t PackDosDateTime(const LocalDateTime& time) {
  if (time.year < 1980 || time.year > 2107) return -1;
  const std::uint32_t packed = (static_cast<std::uint32_t>(time.year - 1980) << 25) |
                               (static_cast<std::uint32_t>(time.month) << 21) |
                               (static_cast<std::uint32_t>(time.day) << 16) |
                               (static_cast<std::uint32_t>(time.hour) << 11) |
                               (static_cast<std::uint32_t>(time.minute) << 5) |
                               (static_cast<std::uint32_t>(time.second) / 2);
  // The date number is the packed bits read as a signed number.
  return static_cast<std::int32_t>(packed);
}

}  // namespace tramsel::internal
