// SPDX-License-Identifier: GPL-3.0-or-later
// What the walk hands the journal, and what the undo reads and marks in it:
// the core's own, below journal.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "internal/journal_store.h"
#include "rename/file_identity.h"
#include "rename/journal.h"
#include "rename/native_names.h"
#include "rename/text.h"

namespace tramsel::internal {

// The names as the file system holds them, byte for byte; or, where the
// caller has them as texts only, as texts.
struct PlannedRename {
  NativeView old_name;
  NativeView new_name;
  FileIdentity identity;
  const Text* old_text = nullptr;  // when set, written instead of old_name
  const Text* new_text = nullptr;
};

// Indices of a journal's records, as sorted runs of whole numbers.
class RecordSet {
 public:
  struct Run {
    std::size_t first = 0;
    std::size_t last = 0;  // inclusive
  };
  RecordSet() = default;
  explicit RecordSet(std::vector<Run> runs) : runs_(std::move(runs)) {}
  // `runs` sorted, apart, each first <= last.
  void Add(const RecordSet& other);
  void Remove(const RecordSet& other);
  bool Contains(std::size_t index) const;
  // Whether every index below `count` is in.
  bool CoversBelow(std::size_t count) const;
  std::size_t Count() const;
  bool Empty() const { return runs_.empty(); }
  const std::vector<Run>& Runs() const { return runs_; }
  // From indices in any order.
  static RecordSet Of(std::vector<std::size_t> indices);

 private:
  std::vector<Run> runs_;
};

// The records that earlier undos have taken back or found home.
const RecordSet& BackOf(const Journal& journal);

// Record `index`'s file number, and its names as the file system takes
// them, into the caller's buffers (replaced): for reading every record
// without a Text each.
std::uint64_t NativeRecordAt(const Journal& journal, std::size_t index, NativeString& old_name,
                             NativeString& new_name);

// A pass's journal held by the undo that takes it back, from before its
// first rename to its last mark (JournalFile::Hold).
struct PassHold {
  JournalFile file;
  std::error_code unwritable;  // why marks cannot be written, when they cannot
};

// Notes in a journal that the undo `undo_id` brought the records `back`
// home, or that (undoing an undo) it sent the records `out` again. The pass
// is noted as undone once every rename it asked for is back, and as standing
// again when it was undone and some are out. `pass` is the journal as read.
// Without `sync` the lines may still be only in the system's cache. Written
// through `hold` where the journal is held.
std::error_code MarkRecords(const Journal& pass, const std::string& undo_id, const RecordSet& back,
                            const RecordSet& out, bool sync = true, PassHold* hold = nullptr);

// Removes the journals of each directory's passes beyond its newest
// `passes_per_directory`, then, while all journals weigh more than
// `byte_bound`, the oldest passes' but a directory's newest; an undo's
// journal goes with its pass. A journal that a running pass holds stays,
// and so does a file that is not a journal of the user's.
void PruneJournals(const Text& folder, std::size_t passes_per_directory, std::uint64_t byte_bound);

}  // namespace tramsel::internal
