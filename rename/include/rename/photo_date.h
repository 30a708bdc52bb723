// SPDX-License-Identifier: GPL-3.0-or-later
// The photo mode of the rename by date: when each file was taken, where
// that came from, and which files make one shot.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <vector>

#include "rename/native_names.h"

namespace tramsel {

// Where a date came from; the front ends word them ("EXIF", "XMP",
// "video", "Takeout", "soubor").
enum class DateSource : std::uint8_t {
  kNone,     // no date at all: the file is gone
  kExif,     // DateTimeOriginal, else CreateDate / DateTimeDigitized
  kXmp,      // exif:DateTimeOriginal or photoshop:DateCreated, in the file or its sidecar
  kVideo,    // QuickTime's creation date, else the movie header's
  kTakeout,  // a Google Takeout sidecar's photoTakenTime
  kFile,     // the last-write time
};

// An instant: seconds since 1970-01-01 UTC and the part of a second.
struct PhotoDate {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  DateSource source = DateSource::kNone;

  bool known() const { return source != DateSource::kNone; }
  // In time order; a date not known comes before every known one.
  friend std::strong_ordering operator<=>(const PhotoDate& a, const PhotoDate& b) {
    if (a.known() != b.known()) return a.known() <=> b.known();
    if (a.seconds != b.seconds) return a.seconds <=> b.seconds;
    return a.nanoseconds <=> b.nanoseconds;
  }
  friend bool operator==(const PhotoDate& a, const PhotoDate& b) { return std::is_eq(a <=> b); }
};

// What one file says of itself: the date it was taken, if it holds one,
// and its last-write time.
struct FileDates {
  PhotoDate taken;
  PhotoDate written;
};

// Why a file of a photo pass is where it is.
enum class PhotoNote : std::uint8_t {
  kNone,
  // Its shot's members were taken more than a few seconds apart (two
  // cameras with one counter): each is numbered on its own.
  kSplitFromItsStem,
  // A sidecar named after the stem, left where it is: a file of that stem
  // that the list does not show would lose it.
  kStemSharedWithUnlisted,
  // A sidecar of a file that the list does not show, or of none at all.
  kSidecarWithoutListedFile,
  kListedTwice,  // the list shows the name again; its first entry counts
};

// One per outcome of a photo pass, in the outcomes' order.
struct PhotoDetail {
  PhotoDate date;          // the file's own; a sidecar's is its shot's
  PhotoDate shot_date;     // what the shot's number follows
  std::uint32_t shot = 0;  // the shot's number, from 1; 0 when not numbered
  bool sidecar = false;
  PhotoNote note = PhotoNote::kNone;
};

struct PhotoMode {
  bool on = false;
  // The directory's names that the list does not show (FileList::OtherNames):
  // sidecars among them go with their shots. May be null.
  const NativeNames* unlisted = nullptr;
  // Once the shots are planned, before the first rename: the details that
  // the outcomes will have, so that each outcome can be told with its date.
  std::function<void(const std::vector<PhotoDetail>&)> planned = nullptr;
};

}  // namespace tramsel
