// SPDX-License-Identifier: GPL-3.0-or-later
// The rename by date of "Dle vzniku": every entry but the own executable to
// NameS + a zero-padded number + its three-letter extension, numbered from
// the oldest last-write time on. In photo mode the numbers go to shots in
// the order they were taken, and each file keeps its whole extension
// (photo_date.h).
#pragma once

#include <exception>
#include <vector>

#include "rename/file_system.h"
#include "rename/native_names.h"
#include "rename/outcome.h"
#include "rename/photo_date.h"
#include "rename/rename_pass.h"
#include "rename/text.h"

namespace tramsel {

struct RenameByDateResult {
  Outcomes outcomes;  // numbered files in numbering order, then the
                      // passed-over executable, if listed
  int failed = 0;     // refused renames
  int numbered = 0;   // entries given a number
  // A file listed twice (a mask of two patterns) counts once: files among
  // the numbered entries, and those that none of its entries renamed.
  int files = 0;
  int files_kept = 0;
  PassEnd end;  // when stopped, outcomes hold the numbered files handled
  // Photo mode only: one detail per outcome, in their order (the numbered
  // files, the executable, then the files left alone, which are
  // kUnchanged); and the number of shots.
  std::vector<PhotoDetail> photos;
  int shots = 0;
};

// The journal's header of a rename by date over `directory`.
JournalHeader RenameByDateHeader(const Text& directory, const FileIdentity& directory_identity,
                                 const Text& NameS, const Text& mask, bool photos = false);

RenameByDateResult RunRenameByDate(const NativeNames& entries, const Text& NameS,
                                   const Text& OwnExeName, FileSystem& files,
                                   const Progress& progress = {});
RenameByDateResult RunRenameByDate(const NativeNames& entries, const Text& NameS,
                                   const Text& OwnExeName, FileSystem& files,
                                   const PassHooks& hooks);
// Whether photo mode would number the listed files' shots in another order
// than their last-write times do: the preview offers the switch then.
// Reads every date, as both commands would.
bool TakenOrderDiffers(const NativeNames& entries, const Text& OwnExeName, FileSystem& files,
                       const NativeNames* unlisted = nullptr);

// With photo mode off, exactly the call above.
RenameByDateResult RunRenameByDate(const NativeNames& entries, const Text& NameS,
                                   const Text& OwnExeName, FileSystem& files,
                                   const PassHooks& hooks, const PhotoMode& photos);

}  // namespace tramsel
