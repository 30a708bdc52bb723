// SPDX-License-Identifier: GPL-3.0-or-later
// Dates as photos and videos write them, made instants: EXIF's
// "2021:06:01 12:00:00" with its subseconds and offset apart, ISO 8601 as
// XMP and QuickTime write it, the seconds of a movie header or a Takeout
// sidecar. A time without an offset is this machine's local time.
#pragma once

#include <cstdint>
#include <string_view>

#include "rename/photo_date.h"

namespace tramsel::internal {

// "YYYY:MM:DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", seconds and the time
// optional, then optionally a fraction (".45") and an offset ("Z",
// "+02:00", "+0200"). `subseconds` ("45" is 0.45 s) and `offset`, when not
// empty, stand for what the text itself lacks, as EXIF keeps them apart.
// A zero date, or one that does not parse, gives a date not known.
PhotoDate ParsePhotoDate(std::string_view text, std::string_view subseconds,
                         std::string_view offset, DateSource source);
// Seconds since 1904 UTC, as a movie header counts; 0 and the year 1904
// are the writer's "not set".
PhotoDate FromMovieSeconds(std::uint64_t seconds);
// Seconds since 1970 UTC; 0 is "not set".
PhotoDate FromUnixSeconds(std::int64_t seconds, DateSource source);
// A packed MS-DOS date-time in local time, as the file system stand-ins
// give it (-1 or 0: none).
PhotoDate FromDosDateTime(std::int32_t packed);

}  // namespace tramsel::internal
