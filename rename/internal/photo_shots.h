// SPDX-License-Identifier: GPL-3.0-or-later
// The shots of a photo pass: listed files whose names differ only in the
// extension (letter case not counting) are one shot with one number, dated
// by its best member; sidecars go with their shot, also when the list does
// not show them. Shots are numbered by the instant they were taken, ties
// in natural name order, then in list order.
#pragma once

#include <cstdint>
#include <vector>

#include "rename/file_system.h"
#include "rename/native_names.h"
#include "rename/photo_date.h"
#include "rename/text.h"

namespace tramsel::internal {

struct PhotoFile {
  std::uint32_t pool = 0;       // index into ShotPlan::pool
  std::uint32_t extension = 0;  // where the end kept in the new name begins, in native units
  PhotoDetail detail;
};

struct ShotPlan {
  NativeNames pool;  // the listed entries, then the names the list does not show
  // In numbering order, each shot's files side by side: its members from
  // the best on, then its sidecars.
  std::vector<PhotoFile> numbered;
  std::vector<std::uint32_t> shot_begin;  // per numbered file: where its shot begins there
  std::vector<PhotoFile> passed_over;     // the own executable
  std::vector<PhotoFile> left_alone;      // each with its note
  std::size_t shots = 0;
};

// `unlisted` may be null. Reads the files' dates through `files`.
ShotPlan PlanShots(const NativeNames& entries, const NativeNames* unlisted,
                   const NativeString& own_executable, FileSystem& files);

// -1, 0 or 1 as `a` comes before, with or after `b`: runs of digits by
// their value (IMG_9 before IMG_10), other characters by their lower case.
int CompareNaturally(const Text& a, const Text& b);

}  // namespace tramsel::internal
