// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/photo_text.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "texts/history_text.h"
#include "texts/outcome_lines.h"

namespace tramsel {

namespace {

// ",45" for 450 ms: only the digits that say something.
std::string Fraction(std::uint32_t nanoseconds, char separator) {
  // Without this, the loop that strips zeros would eat all nine digits and leave a bare separator.
  if (nanoseconds == 0) return {};
  char digits[16];
  // The leading zeros hold the decimal place: 45000000 ns becomes "045000000" and ends as ",045",
  // not ",45".
  std::snprintf(digits, sizeof digits, "%09u", static_cast<unsigned>(nanoseconds));
  std::string out(1, separator);
  out += digits;
  while (out.back() == '0') out.pop_back();
  return out;
}

// Has no answer for a missing date: the caller checks known() first.
std::string UtcDateText(const PhotoDate& date) {
  using namespace std::chrono;
  const sys_seconds time{seconds{date.seconds}};
  // floor rounds down before 1970 as well: -1 second falls on 1969-12-31 and leaves 23:59:59,
  // where truncating toward zero would leave a negative time of day.
  const auto day = floor<days>(time);
  const year_month_day ymd{day};
  const hh_mm_ss clock{time - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text + Fraction(date.nanoseconds, '.') + "Z";
}

// The JSON text of a word that needs no escape, or null.
std::string JsonWord(const std::string& word) {
  // Nothing is escaped here, so only fixed words such as those of DateSourceWord may be passed; a
  // quote or backslash would break the JSON.
  return word.empty() ? std::string("null") : '"' + word + '"';
}

}  // namespace

std::string DateSourceWord(DateSource source) {
  switch (source) {
    case DateSource::kExif:
      return "EXIF";
    case DateSource::kXmp:
      return "XMP";
    case DateSource::kVideo:
      return "video";
    case DateSource::kTakeout:
      return "Takeout";
    case DateSource::kFile:
      return "soubor";
    case DateSource::kNone:
      break;
  }
  return {};
}

std::string PhotoDateText(const PhotoDate& date) {
  if (!date.known()) return {};
  // The comma is the Czech decimal mark; the UTC form for JSON uses a point.
  return LocalTimeText(date.seconds) + Fraction(date.nanoseconds, ',');
}

std::string PhotoNoteText(PhotoNote note) {
  switch (note) {
    case PhotoNote::kSplitFromItsStem:
      return "soubory téhož jména pořízeny daleko od sebe, číslovány zvlášť";
    case PhotoNote::kStemSharedWithUnlisted:
      return "ponechán: patří i k souboru, který seznam neukazuje";
    case PhotoNote::kSidecarWithoutListedFile:
      return "ponechán: jeho soubor seznam neukazuje";
    case PhotoNote::kListedTwice:
      return "v seznamu podruhé";
    case PhotoNote::kNone:
      break;
  }
  return {};
}

std::string ShotText(const PhotoDetail& detail) {
  // A sidecar without a shot number is still named as one; only an unnumbered file that is no
  // sidecar gives empty text.
  if (detail.shot == 0) return detail.sidecar ? "doprovodný soubor" : std::string();
  std::string out = "snímek " + std::to_string(detail.shot);
  if (detail.sidecar) out += ", doprovodný soubor";
  return out;
}

std::string PhotoDetailText(const PhotoDetail& detail) {
  std::string out;
  // Skips empty parts and puts "; " only between those present, as in "2021-01-10 13:00:10,45
  // EXIF; snímek 3".
  const auto add = [&out](const std::string& part) {
    if (part.empty()) return;
    if (!out.empty()) out += "; ";
    out += part;
  };
  std::string date = PhotoDateText(detail.date);
  // The source is added only to a date, so an undated file does not show a source word alone.
  if (!date.empty()) date += ' ' + DateSourceWord(detail.date.source);
  add(date);
  add(ShotText(detail));
  add(PhotoNoteText(detail.note));
  return out;
}

void AppendPhotoOutcomeLine(const Outcomes& outcomes, std::size_t i, const PhotoDetail& detail,
                            bool dry_run, std::string& out) {
  AppendOutcomeLine(outcomes, i, dry_run, out);
  const std::string part = PhotoDetailText(detail);
  if (!part.empty()) out += "  (" + part + ")";
}

void AppendPhotoJsonLine(const Outcomes& outcomes, std::size_t i, const PhotoDetail& detail,
                         bool dry_run, std::string& out) {
  AppendJsonLine(outcomes, i, dry_run, out);
  // AppendJsonLine has closed the object; dropping its last character reopens it for the fields
  // below, and the final append closes it again. This relies on that function ending its output
  // with the brace.
  out.pop_back();  // the object's "}"
  // The known() test also keeps UtcDateText from formatting a date that is not there.
  out += ",\"date\":" + (detail.date.known() ? '"' + UtcDateText(detail.date) + '"' : "null");
  out += ",\"source\":" + JsonWord(DateSourceWord(detail.date.source));
  out += ",\"shot\":" + std::to_string(detail.shot);
  out += std::string(",\"sidecar\":") + (detail.sidecar ? "true" : "false");
  const std::string note = PhotoNoteText(detail.note);
  // Notes are whole sentences with Czech letters, so they go through JsonString, which takes
  // decoded Text, and not through JsonWord.
  out += ",\"note\":" + (note.empty() ? std::string("null") : JsonString(FromUtf8(note)));
  out += '}';
}

std::string TakenOrderDiffersText() {
  return "Fotografie byly pořízeny v jiném pořadí, než udávají časy souborů.";
}

}  // namespace tramsel
