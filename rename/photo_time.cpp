// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/photo_time.h"

#include <cstddef>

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

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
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

struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::uint32_t nanoseconds = 0;
  bool has_offset = false;
  std::int64_t offset = 0;
};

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
  if (f.has_offset) {
    date.seconds = DaysFromCivil(f.year, f.month, f.day) * kSecondsPerDay + f.hour * 3600 +
                   f.minute * 60 + f.second - f.offset;
  } else if (!LocalToUniversal(f.year, f.month, f.day, f.hour, f.minute, f.second, date.seconds)) {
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
  PhotoDate date;
  if (!LocalToUniversal(static_cast<int>(bits >> 25) + 1980, static_cast<int>(bits >> 21 & 15),
                        static_cast<int>(bits >> 16 & 31), static_cast<int>(bits >> 11 & 31),
                        static_cast<int>(bits >> 5 & 63), static_cast<int>(bits & 31) * 2,
                        date.seconds)) {
    return {};
  }
  date.source = DateSource::kFile;
  return date;
}

}  // namespace tramsel::internal
