// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of a command's course that only the runner (command.cpp) takes:
// the pass's set-up, the tallies and failures a journal ends with, the
// choice of the pass to take back, the newer passes that renamed its files
// again, and the marks of what came back.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rename/controls.h"
#include "rename/journal.h"
#include "rename/outcome.h"
#include "rename/rename_pass.h"
#include "rename/undo.h"

namespace tramsel::internal {

// The series reset (made in `controls`) and the warning, before a pass over
// a list that is not empty: once per pass, for its journal and its walk.
void SetUpPass(ControlValues& controls, bool& series_reset, bool& warning);

// How a pass or a rename by date over `total` entries ended, for its
// journal: one that ended early, stopped or interrupted, counts as stopped.
PassTally TallyOf(const Outcomes& outcomes, std::size_t total, const PassEnd& end);
// The entries that were refused or failed, for the journal.
std::vector<Outcome> FailedOutcomes(const Outcomes& outcomes);

// How an undo ended, for its journal: the renames it asked for, of which
// those the file system refused count as failed, and the counts of its
// report, which the history shows.
PassTally UndoTally(const UndoResult& result);
// The files the undo left alone, for its journal.
std::vector<Outcome> UndoFailures(const UndoResult& result);

// The passes of a directory newer than the one an undo takes back and not
// undone, read when first asked: where one of them renamed a file of that
// pass again, the undo names it, since that pass is to be undone first.
class NewerPasses {
 public:
  // `entries`: the directory's, newest first, `pass` among them.
  NewerPasses(const std::vector<const JournalEntry*>& entries, const JournalEntry& pass);
  // The id of the newer pass that renamed the record's file away from the
  // name the pass gave it; null when none did.
  const std::string* RenamedAgain(const JournalRecord& record);

 private:
  struct Rename {
    Text old_name;
    const std::string* id;
  };
  std::vector<const JournalEntry*> newer_;
  bool read_ = false;
  std::unordered_multimap<std::uint64_t, Rename> renames_;  // by file number
};

// The pass an undo takes back, among a directory's entries (newest first):
// with an id (or the beginning of one) that pass, whatever its command;
// without, the newest pass that is not undone and renamed a file, undos
// left out, so that each undo takes back the pass before the last one
// taken back. A pass that still runs is not taken back, nor one before it:
// its renames would cross the undo's.
const JournalEntry* ChoosePassToUndo(const std::vector<const JournalEntry*>& entries,
                                     const std::string& id, UndoChoice& choice);

// After an undo, whether it ran to its end or was stopped: marks in the
// pass's journal every record that is back now (taken back, or found at its
// old name), unless it took nothing back and some are still out. When the
// pass was an undo itself, the records of the pass before it that this undo
// sent out again are marked out there. An empty `undo_id`: the undo kept no
// journal of its own.
std::error_code MarkTakenBack(const JournalShelf& shelf, const Journal& pass,
                              const UndoResult& result, const std::string& undo_id);

}  // namespace tramsel::internal
