// SPDX-License-Identifier: GPL-3.0-or-later
// One command of the window or tramsel-cli from its request to its report:
// a rename pass, a rename by date or an undo; dry or real; journaled or
// not. The runner opens the command's journal, runs the walk, finishes the
// journal, tallies, marks what an undo brought back and finds the newer
// passes, so that nothing of a command's course is written twice; the front
// ends read their input and word the report (texts/command_text.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "rename/controls.h"
#include "rename/file_system.h"
#include "rename/journal.h"
#include "rename/outcome.h"
#include "rename/photo_date.h"
#include "rename/rename_pass.h"
#include "rename/text.h"
#include "rename/undo.h"

namespace tramsel {

class FileList;

enum class CommandKind { kRenamePass, kRenameByDate, kUndo };

struct CommandRequest {
  CommandKind kind = CommandKind::kRenamePass;
  ControlValues controls;  // a rename pass, as typed: the series reset is the runner's
  Text NameS;              // a rename by date
  bool photos = false;     // ... in photo mode
  // An undo: the pass's id or the beginning of one; empty: the newest pass
  // of the folder that is not taken back.
  std::string undo_id;
  // Over a simulated copy of the directory: nothing is renamed, no journal
  // is written, no pass is marked.
  bool dry_run = false;
  bool journaled = true;
  // An undo first foresees what it would do, on a simulated copy, for the
  // question that hooks.confirm_undo asks.
  bool foresee_undo = false;
};

// Why a command did not run, or (kJournal...) why it has no journal.
enum class CommandProblem {
  kNone,
  kDirectory,          // the directory cannot be entered or told apart; path: it
  kListing,            // the directory cannot be listed for a dry run; path: it
  kJournalFolderRead,  // the journal folder cannot be read; path: the folder
  kNoPass,             // no pass to take back; see choice
  kPassJournal,        // the pass's journal cannot be used; see pass_journal
  // The pass's journal cannot be held for its undo (path; id: the pass's):
  // another undo holds it (operation_would_block), or it is gone.
  kPassHeld,
  kJournalFolder,  // the command's journal folder cannot be made or used
  kJournalInside,  // that folder is the directory being renamed
  kJournalFile,    // the command's journal cannot be made or written
  kCancelled,      // the question before the undo was answered no
};

struct CommandBlock {
  CommandProblem problem = CommandProblem::kNone;
  Text path;
  std::error_code code;
  UndoChoice choice = UndoChoice::kFound;  // kNoPass
  std::string id;  // kNoPass: the id asked for, or the running pass's; kPassHeld: the pass's
  JournalProblem pass_journal;  // kPassJournal
  // A journal of the command that cannot be opened: the folder or the file.
  bool JournalOpening() const {
    return problem == CommandProblem::kJournalFolder || problem == CommandProblem::kJournalInside ||
           problem == CommandProblem::kJournalFile;
  }
};

struct CommandReport {
  CommandKind kind = CommandKind::kRenamePass;
  bool dry_run = false;
  Text directory;
  // Set: nothing was renamed (for a journal that cannot be opened, unless
  // the caller chose to go on without one: then `ran` is true).
  CommandBlock blocked;
  bool ran = false;

  Outcomes outcomes;  // of the entries (an undo: renames) handled
  PassEnd end;        // a fault that ended the command early in end.interrupted
  // Entries of the list (a rename pass), numbered entries (a rename by
  // date), or renames of the pass that were still out when the undo began.
  std::size_t total = 0;

  // A rename pass.
  bool series_reset = false;  // `controls` are the typed ones reset for a series
  bool warning = false;       // the forbidden-character warning applies
  ControlValues controls;     // as the pass read them
  // A rename by date: files among the numbered entries, and those that
  // none of their entries renamed.
  int files = 0;
  int files_kept = 0;
  // In photo mode: one detail per outcome, in their order, and the shots.
  bool photos = false;
  std::vector<PhotoDetail> photo_details;
  int shots = 0;

  // An undo.
  JournalEntry pass;        // the pass it took back (or would)
  std::size_t earlier = 0;  // renames of it back before this undo
  // Each newer pass that renamed files of it again, with how many.
  std::vector<std::pair<std::string, std::size_t>> newer;
  std::error_code mark_error;  // the pass's journal could not be marked
  // Journals of the folder that cannot be trusted: named, left alone.
  std::vector<JournalProblem> untrusted;

  // The command's own journal.
  bool journal_opened = false;
  Text journal_path;
  std::size_t journal_records = 0;  // renames recorded
  std::error_code journal_error;    // why it took no more (end.journal_failed)
  std::error_code finish_error;     // why its end could not be written
};

// What the undo would take back, for the question before it.
struct UndoForesight {
  const CommandReport& report;  // so far: the folder's untrusted journals
  const JournalEntry& pass;
  const Outcomes* outcomes = nullptr;  // with request.foresee_undo: what it would do now
};

struct CommandHooks {
  // Progress, outcomes and stop, as for the walk; the runner sets the
  // identities and the journal.
  PassHooks pass;
  // Once the pass to take back is known; false: the undo does not run.
  std::function<bool(const UndoForesight&)> confirm_undo;
  // When the command's journal cannot be opened (report.blocked says why):
  // true runs the command without one. Unset: nothing runs.
  std::function<bool(const CommandReport&)> without_journal;
  // Just before the walk, with what the report knows then (the warning).
  std::function<void(const CommandReport&)> starting;
  // Runs the walk with its journal's end and marks; the window runs it
  // beside its event loop. Unset: on the calling thread.
  std::function<void(const std::function<void()>&)> carry_out;
  // A rename by date in photo mode: the details of the outcomes to come,
  // before the first of them (PhotoMode::planned).
  std::function<void(const std::vector<PhotoDetail>&)> photos_planned;
};

// `list` has been read, and its directory is the current one (an undo
// enters it). `files` is the disk a real command renames on.
CommandReport RunCommand(const FileList& list, const CommandRequest& request, FileSystem& files,
                         const CommandHooks& hooks = {});

// The journaled passes of the listed folder that renamed anything, newest
// first, as the history shows them. Enters the list's directory.
struct FolderHistory {
  CommandBlock blocked;  // kDirectory or kJournalFolderRead: nothing read
  JournalShelf shelf;
  std::vector<const JournalEntry*> entries;  // into shelf.entries

  FolderHistory() = default;
  FolderHistory(FolderHistory&&) = default;
  FolderHistory& operator=(FolderHistory&&) = default;
  FolderHistory(const FolderHistory&) = delete;
  FolderHistory& operator=(const FolderHistory&) = delete;
};
FolderHistory ReadFolderHistory(const FileList& list);

// The whole journal of a pass that the history lists, for its details:
// every rename and what became of it. kNone, or what is wrong (also in
// `problem`).
JournalDefect ReadPassDetails(const JournalEntry& pass, Journal& journal, JournalProblem& problem);

}  // namespace tramsel
