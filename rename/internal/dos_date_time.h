// SPDX-License-Identifier: GPL-3.0-or-later
// MS-DOS date-time packing, the date number of the rename by date.
#pragma once

#include <cstdint>

namespace tramsel::internal {

struct LocalDateTime {
  int year = 1980;  // full year
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Bits 31-25 year - 1980, 24-21 month, 20-16 day, 15-11 hour, 10-5 minute,
// 4-0 second / 2. From 2044 on bit 31 is set and the number is negative.
// -1 when the year lies outside 1980..2107.
std::int32_t PackDosDateTime(const LocalDateTime& time);

}  // namespace tramsel::internal
