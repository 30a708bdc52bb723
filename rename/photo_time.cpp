// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/photo_time.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "internal/platform.h"

namespace tramsel::internal {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
  day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::uint32_t nanoseconds = 0;
  bool has_offset = false;
  std::int64_t offset = 0;
};

// The local time's offset from UTC through one year, as the system's rules
// give it: the offset at its start and at each change, found by halving
// between the starts of months. The system's conversion takes a lock of
// the C library and looks at the zone's file on every call, and threads
// reading thousands of dates would wait on each other there; this asks it
// about sixty times a year.
class LocalYear {
 public:
  // False when the system cannot place this year's dates.
  bool Build(int year) {
    std::array<std::int64_t, 13> starts{};
    std::array<std::int64_t, 13> offsets{};
    for (int m = 0; m < 13; ++m) {
      starts[m] = DaysFromCivil(year + m / 12, m % 12 + 1, 1) * kSecondsPerDay;
      if (!OffsetAt(starts[m], offsets[m])) return false;
    }
    changes_.emplace_back(starts[0], offsets[0]);
    for (int m = 0; m < 12; ++m) {
      if (offsets[m] == offsets[m + 1]) continue;
      std::int64_t before = starts[m];
      std::int64_t after = starts[m + 1];
      while (after - before > 1) {
        const std::int64_t middle = before + (after - before) / 2;
        std::int64_t offset = 0;
        if (!OffsetAt(middle, offset)) return false;
        (offset == offsets[m] ? before : after) = middle;
      }
      changes_.emplace_back(after, offsets[m + 1]);
    }
    return true;
  }
  // Local seconds (counted as if they were UTC) to UTC.
  std::int64_t Universal(std::int64_t local) const {
    auto change =
        std::upper_bound(changes_.begin(), changes_.end(), local,
                         [](std::int64_t at, const std::pair<std::int64_t, std::int64_t>& c) {
                           return at < c.first;
                         });
    return local - std::prev(change)->second;
  }

 private:
  static bool OffsetAt(std::int64_t local, std::int64_t& offset) {
    std::int64_t days = local / kSecondsPerDay;
    std::int64_t rest = local % kSecondsPerDay;
    if (rest < 0) {
      rest += kSecondsPerDay;
      --days;
    }
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    std::int64_t universal = 0;
    if (!LocalToUniversal(year, month, day, static_cast<int>(rest / 3600),
                          static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60),
                          universal)) {
      return false;
    }
    offset = local - universal;
    return true;
  }

  std::vector<std::pair<std::int64_t, std::int64_t>> changes_;  // local start, offset
};

// The years whose rules are asked once; others go to the system each time.
constexpr int kFirstLocalYear = 1900;
constexpr int kLocalYears = 300;

struct LocalYears {
  std::array<std::once_flag, kLocalYears> once;
  std::array<LocalYear, kLocalYears> years;
  std::array<bool, kLocalYears> usable{};
};

bool LocalSecondsToUniversal(int year, std::int64_t local, const Fields& f, std::int64_t& seconds) {
  static LocalYears zone;
  const int k = year - kFirstLocalYear;
  if (k < 0 || k >= kLocalYears) {
    return LocalToUniversal(f.year, f.month, f.day, f.hour, f.minute, f.second, seconds);
  }
  std::call_once(zone.once[k], [&] { zone.usable[k] = zone.years[k].Build(year); });
  if (!zone.usable[k]) {
    return LocalToUniversal(f.year, f.month, f.day, f.hour, f.minute, f.second, seconds);
  }
  seconds = zone.years[k].Universal(local);
  return true;
}

// Reads what a text holds from `at` on, moving `at` past it.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  bool TakeOneOf(std::string_view any) {
    if (AtEnd() || any.find(Peek()) == std::string_view::npos) return false;
    ++at_;
    return true;
  }
  // Exactly `digits` decimal digits.
  bool Number(int digits, int& value) {
    value = 0;
    for (int k = 0; k < digits; ++k) {
      if (Peek() < '0' || Peek() > '9') return false;
      value = value * 10 + (text_[at_++] - '0');
    }
    return true;
  }
  // A run of digits as nanoseconds: "45" is 450,000,000; digits past the
  // ninth are below what an instant here holds.
  std::uint32_t Fraction() {
    std::uint32_t nanoseconds = 0;
    std::uint32_t scale = 100000000;
    while (Peek() >= '0' && Peek() <= '9') {
      nanoseconds += static_cast<std::uint32_t>(text_[at_++] - '0') * scale;
      scale /= 10;
    }
    return nanoseconds;
  }
  void SkipBlanks() {
    while (Peek() == ' ') ++at_;
  }
  // Blanks and NULs end a fixed-width EXIF text.
  bool OnlyPaddingLeft() const {
    for (std::size_t k = at_; k < text_.size(); ++k) {
      if (text_[k] != ' ' && text_[k] != '\0') return false;
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// "Z", "+02:00", "+0200" or "+02": seconds east of UTC.
bool ParseOffset(Cursor& in, std::int64_t& seconds) {
  if (in.Take('Z')) {
    seconds = 0;
    return true;
  }
  const char sign = in.Peek();
  if (!in.TakeOneOf("+-")) return false;
  int hours = 0;
  int minutes = 0;
  if (!in.Number(2, hours)) return false;
  in.Take(':');
  if (!in.AtEnd() && !in.OnlyPaddingLeft() && !in.Number(2, minutes)) return false;
  if (hours > 23 || minutes > 59) return false;
  seconds = (hours * 3600 + minutes * 60) * (sign == '-' ? -1 : 1);
  return true;
}

bool ParseFields(std::string_view text, Fields& f) {
  Cursor in(text);
  in.SkipBlanks();
  if (!in.Number(4, f.year) || !in.TakeOneOf(":-") || !in.Number(2, f.month) ||
      !in.TakeOneOf(":-") || !in.Number(2, f.day)) {
    return false;
  }
  if (in.TakeOneOf("T ")) {
    if (!in.Number(2, f.hour) || !in.Take(':') || !in.Number(2, f.minute)) return false;
    if (in.Take(':') && !in.Number(2, f.second)) return false;
    if (in.TakeOneOf(".,")) f.nanoseconds = in.Fraction();
    in.SkipBlanks();
    if (!in.OnlyPaddingLeft()) {
      if (!ParseOffset(in, f.offset)) return false;
      f.has_offset = true;
    }
  }
  if (!in.OnlyPaddingLeft()) return false;
  // A second of 60 is a leap second, which the count of seconds does not hold.
  return f.year >= 1 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
         f.day <= DaysInMonth(f.year, f.month) && f.hour <= 23 && f.minute <= 59 && f.second <= 60;
}

}  // namespace

PhotoDate ParsePhotoDate(std::string_view text, std::string_view subseconds,
                         std::string_view offset, DateSource source) {
  Fields f;
  if (!ParseFields(text, f)) return {};
  if (!subseconds.empty()) {
    Cursor in(subseconds);
    in.SkipBlanks();
    const std::uint32_t fraction = in.Fraction();
    if (in.OnlyPaddingLeft()) f.nanoseconds = fraction;
  }
  if (!f.has_offset && !offset.empty()) {
    Cursor in(offset);
    in.SkipBlanks();
    std::int64_t seconds = 0;
    if (ParseOffset(in, seconds) && in.OnlyPaddingLeft()) {
      f.has_offset = true;
      f.offset = seconds;
    }
  }
  PhotoDate date;
  const std::int64_t as_if_universal = DaysFromCivil(f.year, f.month, f.day) * kSecondsPerDay +
                                       f.hour * 3600 + f.minute * 60 + f.second;
  if (f.has_offset) {
    date.seconds = as_if_universal - f.offset;
  } else if (!LocalSecondsToUniversal(f.year, as_if_universal, f, date.seconds)) {
    return {};
  }
  date.nanoseconds = f.nanoseconds;
  date.source = source;
  return date;
}

PhotoDate FromMovieSeconds(std::uint64_t seconds) {
  constexpr std::uint64_t kFrom1904To1970 = 2082844800;
  constexpr std::uint64_t kYear1904 = 366 * kSecondsPerDay;
  // Past the year 292 billion no clock counts.
  if (seconds < kYear1904 || seconds > (std::uint64_t{1} << 62)) return {};
  return {static_cast<std::int64_t>(seconds) - static_cast<std::int64_t>(kFrom1904To1970), 0,
          DateSource::kVideo};
}

PhotoDate FromUnixSeconds(std::int64_t seconds, DateSource source) {
  if (seconds == 0) return {};
  return {seconds, 0, source};
}

PhotoDate FromDosDateTime(std::int32_t packed) {
  if (packed == -1 || packed == 0) return {};
  const auto bits = static_cast<std::uint32_t>(packed);
  char text[24];
  std::snprintf(text, sizeof text, "%04u:%02u:%02u %02u:%02u:%02u", (bits >> 25) + 1980,
                bits >> 21 & 15, bits >> 16 & 31, bits >> 11 & 31, bits >> 5 & 63, (bits & 31) * 2);
  return ParsePhotoDate(text, {}, {}, DateSource::kFile);
}

}  // namespace tramsel::internal
