// SPDX-License-Identifier: GPL-3.0-or-later
// Photo fixtures written byte by byte: ISO-BMFF boxes and little TIFFs, and
// instants written as UTC text, so that a test's expected dates are
// literals.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rename/photo_date.h"

namespace tramsel::testing {

// Keeps the low `bytes` bytes, highest first, and drops higher bits: BigEndian(1000, 4) gives 00
// 00 03 E8. `bytes` must not exceed 8, or the shift would reach the width of the value.
inline std::string BigEndian(std::uint64_t value, int bytes) {
  std::string out;
  for (int k = bytes - 1; k >= 0; --k) out += static_cast<char>(value >> (8 * k) & 0xFF);
  return out;
}
inline std::string LittleEndian(std::uint64_t value, int bytes) {
  std::string out;
  for (int k = 0; k < bytes; ++k) out += static_cast<char>(value >> (8 * k) & 0xFF);
  return out;
}

// The size field counts its own four bytes and the type's four, so `type` must be exactly four
// bytes long; empty content gives a size of 8.
inline std::string Box(std::string_view type, std::string_view content) {
  return BigEndian(8 + content.size(), 4) + std::string(type) + std::string(content);
}
// The version fills the top byte of the word, which leaves the 24 flag bits zero.
inline std::string FullBox(std::string_view type, int version, std::string_view content) {
  return Box(type, BigEndian(static_cast<std::uint64_t>(version) << 24, 4) + std::string(content));
}

// A movie header of `version` 0 or 1 made at `created` (seconds since 1904).
inline std::string MovieHeader(int version, std::uint64_t created) {
  // Version 1 widens both times and the duration to 8 bytes; the time scale of 1000 stays at 4.
  const int width = version == 1 ? 8 : 4;
  std::string content = BigEndian(created, width) + BigEndian(created, width) + BigEndian(1000, 4) +
                        BigEndian(0, width);
  content += std::string(80, '\0');  // rate, volume, matrix, next track
  return FullBox("mvhd", version, content);
}

// QuickTime's meta with one key and its text value.
inline std::string KeysMeta(std::string_view key, std::string_view value) {
  const std::string hdlr =
      FullBox("hdlr", 0, std::string(4, '\0') + "mdta" + std::string(13, '\0'));
  const std::string keys = FullBox(
      "keys", 0, BigEndian(1, 4) + BigEndian(8 + key.size(), 4) + "mdta" + std::string(key));
  const std::string data = Box("data", BigEndian(1, 4) + BigEndian(0, 4) + std::string(value));
  // The item's type is the key's index, counted from 1, as a binary number; this ties the value to
  // its entry in `keys`.
  return Box("meta", hdlr + keys + Box("ilst", Box(BigEndian(1, 4), data)));
}

// A TIFF of one IFD0 pointing to an EXIF IFD with these ASCII tags.
inline std::string ExifTiff(const std::vector<std::pair<std::uint16_t, std::string>>& tags) {
  const std::uint32_t exif_ifd = 8 + 2 + 12 + 4;
  // Offsets count from the start of the TIFF. The EXIF IFD begins at 26, so with two tags the
  // values begin at 26 + 2 + 24 + 4 = 56.
  const std::uint32_t values = exif_ifd + 2 + 12 * static_cast<std::uint32_t>(tags.size()) + 4;
  std::string tiff = "II" + LittleEndian(42, 2) + LittleEndian(8, 4);
  tiff += LittleEndian(1, 2) + LittleEndian(0x8769, 2) + LittleEndian(4, 2) + LittleEndian(1, 4) +
          LittleEndian(exif_ifd, 4) + LittleEndian(0, 4);
  std::string entries = LittleEndian(tags.size(), 2);
  std::string data;
  for (const auto& [tag, text] : tags) {
    const std::string value = text + '\0';
    entries += LittleEndian(tag, 2) + LittleEndian(2, 2) + LittleEndian(value.size(), 4);
    // A value of up to four bytes, NUL included, sits in the entry itself; a longer one goes to
    // `data` and the entry holds its offset.
    if (value.size() <= 4) {
      entries += value + std::string(4 - value.size(), '\0');
    } else {
      entries += LittleEndian(values + data.size(), 4);
      data += value;
    }
  }
  return tiff + entries + LittleEndian(0, 4) + data;
}

// "2021-01-10T11:00:30.5Z"; "none" for a date not known.
inline std::string UtcText(const PhotoDate& date) {
  if (!date.known()) return "none";
  std::int64_t days = date.seconds / 86400;
  std::int64_t rest = date.seconds % 86400;
  // Division truncates toward zero, so -1 second gives day 0 and rest -1; this turns it into day
  // -1 and 86399, 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Days to a civil date (H. Hinnant's algorithm).
  days += 719468;
  // Years are counted from March, which puts the leap day last. Day 18637 becomes 738105: era 5,
  // year_of_era 20, day_of_year 315, mp 10, hence 2021-01-10.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  const std::int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February end the March-based year, so they belong to the next calendar year.
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld",
                static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day), static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  std::string out = text;
  if (date.nanoseconds != 0) {
    // Nine padded digits keep the place value: 500000000 becomes ".5". A nonzero digit is certain
    // here, so the trimming stops before the point.
    std::snprintf(text, sizeof text, ".%09u", date.nanoseconds);
    std::string fraction = text;
    while (fraction.back() == '0') fraction.pop_back();
    out += fraction;
  }
  return out + "Z";
}

}  // namespace tramsel::testing
