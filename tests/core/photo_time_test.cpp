// SPDX-License-Identifier: GPL-3.0-or-later
// Dates as photos write them, made instants; the natural order of names.
// The run's time zone is Europe/Prague (pinned_environment.cpp): +01:00 in
// January, +02:00 in July.
#include "internal/photo_time.h"

#include <gtest/gtest.h>

#include <string_view>

#include "internal/photo_shots.h"
#include "support/photo_bytes.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

using testing::UtcText;

// An empty subseconds or offset means that the photo has none. text is a string_view because one
// case ends in NULs, which a C string would cut off.
struct DateCase {
  const char* what;
  std::string_view text;
  const char* subseconds;
  const char* offset;
  const char* utc;  // "none": not known
};

// Without an offset the local zone applies, so 13:00:30 is 12:00:30Z in January and 11:00:30Z in
// July. An offset is subtracted: 13:00:30 at -05:30 is 18:30:30Z. Faulty subseconds or a faulty
// offset are dropped and the date is kept; a fault in the date or time itself gives "none".
const DateCase kDateCases[] = {
    {"EXIF, local time in winter", "2021:01:10 13:00:30", "", "", "2021-01-10T12:00:30Z"},
    {"EXIF, local time in summer", "2021:07:10 13:00:30", "", "", "2021-07-10T11:00:30Z"},
    {"EXIF with its offset apart", "2021:01:10 13:00:30", "", "+02:00", "2021-01-10T11:00:30Z"},
    {"a western offset", "2021:01:10 13:00:30", "", "-05:30", "2021-01-10T18:30:30Z"},
    {"subseconds 5 are half a second", "2021:01:10 13:00:30", "5", "+00:00",
     "2021-01-10T13:00:30.5Z"},
    {"subseconds 45", "2021:01:10 13:00:30", "45", "Z", "2021-01-10T13:00:30.45Z"},
    {"subseconds 123", "2021:01:10 13:00:30", "123", "Z", "2021-01-10T13:00:30.123Z"},
    {"subseconds 045 keep their zero", "2021:01:10 13:00:30", "045", "Z",
     "2021-01-10T13:00:30.045Z"},
    {"subseconds padded with blanks", "2021:01:10 13:00:30", "12  ", "Z",
     "2021-01-10T13:00:30.12Z"},
    {"subseconds that are no number are left out", "2021:01:10 13:00:30", "x1", "Z",
     "2021-01-10T13:00:30Z"},
    {"an offset that is no offset is left out", "2021:01:10 13:00:30", "", "+2",
     "2021-01-10T12:00:30Z"},
    {"ISO with fraction and offset", "2021-01-10T13:00:30.25+02:00", "", "",
     "2021-01-10T11:00:30.25Z"},
    {"ISO, QuickTime's offset without colon", "2019-04-13T12:03:01+0200", "", "",
     "2019-04-13T10:03:01Z"},
    {"ISO, Z", "2019-04-13T12:03:01Z", "", "", "2019-04-13T12:03:01Z"},
    {"the text's own offset wins over the one apart", "2019-04-13T12:03:01Z", "", "+05:00",
     "2019-04-13T12:03:01Z"},
    {"ISO without seconds", "2019-04-13T12:03", "", "Z", "2019-04-13T12:03:00Z"},
    {"a date alone is local midnight", "2019-04-13", "", "", "2019-04-12T22:00:00Z"},
    {"EXIF padded with NULs", std::string_view("2021:01:10 13:00:30\0\0", 21), "", "Z",
     "2021-01-10T13:00:30Z"},
    {"February 29th of a leap year", "2024:02:29 00:00:00", "", "Z", "2024-02-29T00:00:00Z"},
    {"the zero date", "0000:00:00 00:00:00", "", "", "none"},
    {"blanks where the date would be", "    :  :     :  :  ", "", "", "none"},
    {"empty", "", "", "", "none"},
    {"month 13", "2021:13:10 13:00:30", "", "Z", "none"},
    {"February 29th of another year", "2023:02:29 00:00:00", "", "Z", "none"},
    {"hour 24", "2021:01:10 24:00:00", "", "Z", "none"},
    {"words after the time", "2021:01:10 13:00:30 noon", "", "Z", "none"},
    {"a two-digit year", "21:01:10 13:00:30", "", "Z", "none"},
};

// The source passed in is kept only by a date that could be read; otherwise it must fall back to
// kNone.
TEST(PhotoTimeTest, ParsesWhatPhotosWrite) {
  for (const DateCase& c : kDateCases) {
    const PhotoDate date =
        internal::ParsePhotoDate(c.text, c.subseconds, c.offset, DateSource::kExif);
    EXPECT_EQ(UtcText(date), c.utc) << c.what;
    EXPECT_EQ(date.source, date.known() ? DateSource::kExif : DateSource::kNone) << c.what;
  }
}

TEST(PhotoTimeTest, MovieSecondsAndOtherCounts) {
  // 2021-01-10T12:00:10Z is 3693124810 seconds after 1904 began.
  EXPECT_EQ(UtcText(internal::FromMovieSeconds(3693124810)), "2021-01-10T12:00:10Z");
  EXPECT_EQ(internal::FromMovieSeconds(3693124810).source, DateSource::kVideo);
  // A count of zero is a clock that was not set, and so is one that ends within 1904. That year
  // had 366 days, so 86400 * 366 is the first second of 1905 and the first of these counts to give
  // a date.
  EXPECT_EQ(UtcText(internal::FromMovieSeconds(0)), "none");
  EXPECT_EQ(UtcText(internal::FromMovieSeconds(86400 * 200)), "none") << "still 1904";
  EXPECT_EQ(UtcText(internal::FromMovieSeconds(86400 * 366)), "1905-01-01T00:00:00Z");
  EXPECT_EQ(UtcText(internal::FromUnixSeconds(1610280010, DateSource::kTakeout)),
            "2021-01-10T12:00:10Z");
  EXPECT_EQ(UtcText(internal::FromUnixSeconds(0, DateSource::kTakeout)), "none");
  // 2009-06-01 14:00:00 in Prague, packed.
  EXPECT_EQ(UtcText(internal::FromDosDateTime(0x3AC17000)), "2009-06-01T12:00:00Z");
  // The high half, 0x3AC1, is the date: 29 years after 1980, month 6, day 1. The low half, 0x7000,
  // is 14:00:00 in local time, two hours ahead of UTC in June. Such a date counts as a file time.
  EXPECT_EQ(internal::FromDosDateTime(0x3AC17000).source, DateSource::kFile);
  EXPECT_EQ(UtcText(internal::FromDosDateTime(-1)), "none");
}

// An unknown date sorts before any known one. Within one second the second field decides, 500
// before 501. Equality passes over the source, so dates from different sources can tie.
TEST(PhotoTimeTest, OrderOfDates) {
  const PhotoDate none;
  const PhotoDate early{100, 500, DateSource::kFile};
  const PhotoDate later{100, 501, DateSource::kExif};
  EXPECT_LT(none, early);
  EXPECT_LT(early, later);
  EXPECT_EQ(early, (PhotoDate{100, 500, DateSource::kExif})) << "the source does not order";
}

// order is the exact result expected, -1, 0 or 1, and not just its sign.
struct NaturalCase {
  const char* a;
  const char* b;
  int order;
};

// Runs of digits compare as numbers, so 9 precedes 10, and leading zeros do not count: 009 equals
// 9. The numbers of 20 and 21 digits are too large for 64 bits and show that no conversion may
// overflow. Letter case is ignored beyond ASCII too, as in č1 and Č2, and a name precedes a longer
// one that begins with it.
TEST(PhotoTimeTest, NaturalOrderOfNames) {
  const NaturalCase cases[] = {
      {"IMG_9.jpg", "IMG_10.jpg", -1},
      {"IMG_10.jpg", "IMG_9.jpg", 1},
      {"img_9.jpg", "IMG_9.JPG", 0},
      {"IMG_009.jpg", "IMG_9.jpg", 0},
      {"IMG_2a", "IMG_2b", -1},
      {"a", "ab", -1},
      {"DSC9", "IMG1", -1},
      {"x99999999999999999999", "x100000000000000000000", -1},
      {"č1", "Č2", -1},
  };
  for (const NaturalCase& c : cases) {
    EXPECT_EQ(internal::CompareNaturally(T(c.a), T(c.b)), c.order) << c.a << " against " << c.b;
  }
}

}  // namespace
}  // namespace tramsel
