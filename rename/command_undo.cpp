// SPDX-License-Identifier: GPL-3.0-or-later
// The undo's course as the runner takes it, and the folder's history that
// it chooses from.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "internal/command_course.h"
#include "internal/command_steps.h"
#include "internal/journal_shelf.h"
#include "internal/journal_writer.h"
#include "rename/command.h"
#include "rename/environment.h"
#include "rename/file_list.h"

namespace tramsel {

namespace {

// The list's directory entered, and its identity, as the journals know it.
bool EnterListed(const FileList& list, FileIdentity& identity, CommandBlock& blocked) {
  std::error_code error = EnterDirectory(list.Directory());
  if (!error) error = internal::CurrentDirectoryIdentity(identity);
  if (!error) return true;
  blocked.problem = CommandProblem::kDirectory;
  blocked.path = list.Directory();
  blocked.code = error;
  return false;
}

bool ReadShelf(JournalShelf& shelf, CommandBlock& blocked) {
  const std::error_code error = internal::ReadJournalFolder(shelf);
  if (!error) return true;
  blocked.problem = CommandProblem::kJournalFolderRead;
  blocked.path = shelf.folder;
  blocked.code = error;
  return false;
}

// The chosen pass read whole; false with the reason in the report.
const JournalEntry* ChooseAndRead(const std::vector<const JournalEntry*>& entries,
                                  const CommandRequest& request, Journal& pass,
                                  CommandReport& report) {
  UndoChoice choice = UndoChoice::kNothing;
  const JournalEntry* entry = internal::ChoosePassToUndo(entries, request.undo_id, choice);
  if (choice != UndoChoice::kFound) {
    internal::Block(report, CommandProblem::kNoPass, report.directory);
    report.blocked.choice = choice;
    report.blocked.id = choice == UndoChoice::kRunning ? entry->header.id : request.undo_id;
    return nullptr;
  }
  report.pass = *entry;
  JournalProblem problem;
  if (Journal::Read(entry->path, pass, problem) != JournalDefect::kNone) {
    internal::Block(report, CommandProblem::kPassJournal, entry->path);
    report.blocked.pass_journal = problem;
    return nullptr;
  }
  return entry;
}

// The current directory's names, for an undo that renames nothing.
std::unique_ptr<SimulatedFileSystem> Simulated(CommandReport& report) {
  std::unique_ptr<SimulatedFileSystem> simulated;
  if (const std::error_code error = SimulatedFileSystem::FromCurrentDirectory(simulated)) {
    internal::Block(report, CommandProblem::kListing, report.directory, error);
    simulated.reset();
  }
  return simulated;
}

void Take(UndoResult&& result, CommandReport& report) {
  report.outcomes = std::move(result.outcomes);
  report.end = std::move(result.end);
  report.total = result.total - result.earlier;
  report.earlier = result.earlier;
  report.newer = std::move(result.newer);
}

// What the undo would do now, for the question; false when it cannot be
// foreseen (the report says why).
bool Foresee(const std::vector<const JournalEntry*>& entries, const JournalEntry& entry,
             const Journal& pass, UndoResult& foreseen, CommandReport& report) {
  const std::unique_ptr<SimulatedFileSystem> simulated = Simulated(report);
  if (simulated == nullptr) return false;
  internal::NewerPasses newer(entries, entry);
  foreseen = RunUndo(pass, *simulated, {}, &newer);
  // A question over half a foresight would mislead.
  if (!foreseen.end.interrupted) return true;
  report.end.interrupted = foreseen.end.interrupted;
  return false;
}

}  // namespace

namespace internal {

void RunUndoCommand(const FileList& list, const CommandRequest& request, FileSystem& files,
                    const CommandHooks& hooks, CommandReport& report) {
  FileIdentity identity;
  JournalShelf shelf;
  if (!EnterListed(list, identity, report.blocked) || !ReadShelf(shelf, report.blocked)) return;
  report.untrusted = shelf.problems;
  const std::vector<const JournalEntry*> entries = EntriesOf(shelf, identity, list.Directory());
  Journal pass;
  const JournalEntry* entry = ChooseAndRead(entries, request, pass, report);
  if (entry == nullptr) return;
  UndoResult foreseen;
  const bool foresee = request.foresee_undo && !request.dry_run;
  if (foresee && !Foresee(entries, *entry, pass, foreseen, report)) return;
  if (hooks.confirm_undo &&
      !hooks.confirm_undo({report, *entry, foresee ? &foreseen.outcomes : nullptr})) {
    Block(report, CommandProblem::kCancelled, entry->path);
    return;
  }
  if (request.dry_run) {
    const std::unique_ptr<SimulatedFileSystem> simulated = Simulated(report);
    if (simulated == nullptr) return;
    report.ran = true;
    if (hooks.starting) hooks.starting(report);
    NewerPasses newer(entries, *entry);
    CarryOut(hooks, report, [&] { Take(RunUndo(pass, *simulated, hooks.pass, &newer), report); });
    return;
  }
  // The undo is a pass of its own: journaled, so that it can be stopped
  // and taken back too.
  std::unique_ptr<JournalWriter> journal;
  if (request.journaled && !OpenCommandJournal(UndoHeader(list.Directory(), {}, entry->header.id),
                                               hooks, report, journal)) {
    return;
  }
  report.ran = true;
  if (hooks.starting) hooks.starting(report);
  CarryOut(hooks, report, [&] {
    PassHooks undo_hooks = hooks.pass;
    undo_hooks.identities = nullptr;
    undo_hooks.journal = journal.get();
    NewerPasses newer(entries, *entry);
    // Marked as it goes: a killed undo leaves its pass showing what came
    // back.
    const std::string mark_as =
        journal != nullptr ? journal->Header().id : std::string(kUndoWithoutJournal);
    UndoResult result = RunUndo(pass, files, undo_hooks, &newer, &mark_as);
    if (result.hold_error) {
      // Nothing was done: the undo's own journal recorded nothing, and goes.
      FinishCommandJournal(journal.get(), UndoTally(result), {}, report);
      report.ran = false;
      Block(report, CommandProblem::kPassHeld, entry->path, result.hold_error);
      report.blocked.id = entry->header.id;
      return;
    }
    report.end = result.end;
    FinishCommandJournal(journal.get(), UndoTally(result), UndoFailures(result), report);
    // Stopped or not, what came back is marked: the next undo of the pass
    // retries only what is still out.
    const std::string undo_id =
        journal != nullptr && journal->Recorded() > 0 ? journal->Header().id : std::string();
    report.mark_error = MarkTakenBack(shelf, pass, result, undo_id);
    Take(std::move(result), report);
  });
}

}  // namespace internal

FolderHistory ReadFolderHistory(const FileList& list) {
  FolderHistory history;
  FileIdentity identity;
  if (!EnterListed(list, identity, history.blocked) || !ReadShelf(history.shelf, history.blocked)) {
    return history;
  }
  history.entries = internal::EntriesOf(history.shelf, identity, list.Directory());
  // A pass that renamed nothing has nothing to take back, and is not shown.
  std::erase_if(history.entries, [](const JournalEntry* entry) { return !entry->Renamed(); });
  return history;
}

JournalDefect ReadPassDetails(const JournalEntry& pass, Journal& journal, JournalProblem& problem) {
  return Journal::Read(pass.path, journal, problem);
}

}  // namespace tramsel
