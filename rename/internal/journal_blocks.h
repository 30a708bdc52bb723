// SPDX-License-Identifier: GPL-3.0-or-later
// A journal's block made ready away from the thread that renames: the
// planner of a long pass makes the lines, and the renaming thread only
// writes them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "internal/journal_records.h"
#include "rename/journal.h"

namespace tramsel::internal {

// What Record would write, or else the renames.
struct PreparedBlock {
  std::vector<PlannedRename> renames;
  std::string lines;
  std::size_t records = 0;  // in `lines`
  bool has_lines = false;
};

// A journal that can make a block's lines ahead (the JournalWriter does).
class BlockPreparer {
 public:
  // May run on another thread while RecordPrepared runs, so it touches
  // nothing of the journal's own.
  virtual void Prepare(PreparedBlock& block) const = 0;
  // Record of a block that went through Prepare.
  virtual bool RecordPrepared(const PreparedBlock& block) = 0;

 protected:
  ~BlockPreparer() = default;
};

}  // namespace tramsel::internal
