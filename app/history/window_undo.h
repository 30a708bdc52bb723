// SPDX-License-Identifier: GPL-3.0-or-later
// The undo as the window runs it: the same journal, the same RunUndo and the
// same marks as tramsel-cli --undo, so that either can take back what the
// other did. No journal is parsed here: the core reads and chooses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rename/journal.h"
#include "rename/rename_pass.h"
#include "rename/undo.h"

namespace tramsel {

class FileList;

// One pass of the listed folder, chosen, read, and what an undo of it would
// do now (the undo's own dry run over a copy of the directory).
struct UndoOffer {
  JournalShelf shelf;
  const JournalEntry* entry = nullptr;       // into shelf.entries
  std::vector<const JournalEntry*> entries;  // the folder's, newest first
  Journal journal;
  UndoResult dry_run;
};

enum class UndoLookup {
  kReady,
  kNothing,  // no pass of the folder is left to take back
  kProblem,  // the folder, the journal or the directory cannot be read
};

// The journaled passes of the listed folder, newest first (pointers into
// `shelf`). False, with `problem` in Czech, when the directory or the
// journal folder cannot be read. Enters the list's directory.
bool ReadFolderHistory(const FileList& list, JournalShelf& shelf,
                       std::vector<const JournalEntry*>& entries, std::string& problem);

// The pass with `id` (or the beginning of one), or with an empty id the
// newest pass that is not undone. `problem` says in Czech what went wrong
// for kNothing and kProblem.
UndoLookup PrepareUndo(const FileList& list, const std::string& id,
                       std::unique_ptr<UndoOffer>& offer, std::string& problem);

// Takes the offered pass back on disk, recorded in `journal` (an undo is a
// pass of its own, which can be stopped and taken back too; null: without
// a record), and marks in the pass's journal what came back, also when the
// undo was stopped. `problem` says what the user must know: the pass could
// not be marked as taken back.
UndoResult CarryOutUndo(const FileList& list, const UndoOffer& offer, JournalWriter* journal,
                        FileSystem& files, std::string& problem, const PassHooks& hooks = {});

}  // namespace tramsel
