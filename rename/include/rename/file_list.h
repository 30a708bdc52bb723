// SPDX-License-Identifier: GPL-3.0-or-later
// The file list: which files the rename commands touch, and in which order.
#pragma once

#include <system_error>
#include <vector>

#include "rename/file_identity.h"
#include "rename/native_names.h"
#include "rename/text.h"

namespace tramsel {

enum class ReadResult {
  kNotCreated,  // asked for before the first read: nothing happened
  kRead,        // entries replaced; the owner sends its change notification
  kFailed,      // the directory could not be entered; entries kept
  kSameMask,    // SetMask with the mask it already had: nothing read
};

class FileList {
 public:
  // The directory is the current directory at this moment.
  FileList();
  // The directory is `directory`, made absolute against the current one.
  explicit FileList(const Text& directory);

  const Text& Directory() const { return directory_; }
  const Text& Mask() const { return mask_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  Text Entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }
  std::vector<Text> Entries() const { return entries_.Texts(); }
  // The entries as the file system gave them: what the rename commands take.
  const NativeNames& Names() const { return entries_; }
  // Which file each entry is, as the directory read found it.
  const std::vector<FileIdentity>& Identities() const { return identities_; }
  // What the last read found besides the entries: directories and the names
  // the mask left out. A dry run needs them, since a rename onto any of them
  // fails.
  const NativeNames& OtherNames() const { return other_names_; }
  // Why the last read failed (valid after kFailed; also when construction
  // could not learn the current directory).
  std::error_code LastError() const { return last_error_; }
  // After kFailed: the directory could be entered but not listed.
  bool ListingFailed() const { return listing_failed_; }

  // The first read, when the list's window is created; later reads go
  // through ReRead.
  ReadResult Create();
  // Makes the directory current and reads it with the mask.
  ReadResult ReRead();
  // Lists another directory, with the same mask. When it cannot be entered
  // or listed (kFailed), the list keeps its directory and entries.
  ReadResult Open(const Text& directory);
  // Re-reads only when text differs from the mask, letter case counting.
  // A mask that differs stays set even when the read fails.
  ReadResult SetMask(const Text& text);

 private:
  Text directory_;
  Text mask_;
  NativeNames entries_;
  std::vector<FileIdentity> identities_;
  NativeNames other_names_;
  bool created_ = false;
  std::error_code last_error_;
  bool listing_failed_ = false;
};

// Whether a name matches one pattern: "*" any run, "?" one character, letter
// case ignored; "*.*" matches every name.
bool MatchesPattern(const Text& pattern, const Text& name);

// Puts names into the list order of the user's locale: letter case ignored,
// accents counting; names that compare equal keep a deterministic order by
// code point.
void SortInListOrder(std::vector<Text>& names);

}  // namespace tramsel
