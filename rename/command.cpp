// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/command.h"

#include <exception>
#include <memory>
#include <utility>

#include "internal/command_course.h"
#include "internal/command_steps.h"
#include "internal/journal_shelf.h"
#include "internal/journal_writer.h"
#include "internal/rename_walk.h"
#include "rename/environment.h"
#include "rename/file_list.h"
#include "rename/rename_by_date.h"

namespace tramsel {

namespace internal {

// Runs one command and gathers its whole course in a single CommandReport, which the steps fill in
// as they go. A rename sets up the controls, opens the journal, picks the real or the simulated
// file system, calls the starting hook and then does the work inside CarryOut. A step that cannot
// go on notes the reason with Block, and the command returns without report.ran set. The undo's
// course uses the same helpers for blocking, journaling and carrying out.
void Block(CommandReport& report, CommandProblem problem, const Text& path, std::error_code code) {
  report.blocked.problem = problem;
  report.blocked.path = path;
  report.blocked.code = code;
}

// True means that the command may go on, not that there is a journal: when the without_journal
// hook agrees, `writer` stays null. The identity is taken from the current directory, so the
// listed one must already be entered.
bool OpenCommandJournal(JournalHeader header, const CommandHooks& hooks, CommandReport& report,
                        std::unique_ptr<JournalWriter>& writer) {
  if (const std::error_code error = CurrentDirectoryIdentity(header.directory_identity)) {
    Block(report, CommandProblem::kDirectory, report.directory, error);
  } else {
    const JournalWriter::OpenResult opened = JournalWriter::Open(std::move(header), writer);
    if (opened.ok()) {
      report.journal_opened = true;
      report.journal_path = writer->Path();
      return true;
    }
    // A null writer is how the later steps know that the pass has no journal.
    writer.reset();
    CommandProblem problem = CommandProblem::kJournalFile;
    if (opened.problem == JournalWriter::Problem::kFolder) problem = CommandProblem::kJournalFolder;
    if (opened.problem == JournalWriter::Problem::kInsideDirectory) {
      problem = CommandProblem::kJournalInside;
    }
    Block(report, problem, opened.path, opened.code);
  }
  // The hook sees the report with the block already in it, so it can tell the reason. No hook
  // counts as a refusal; consent wipes the block, as the command then runs after all.
  if (!hooks.without_journal || !hooks.without_journal(report)) return false;
  report.blocked = {};
  return true;
}

void FinishCommandJournal(JournalWriter* writer, const PassTally& tally,
                          const std::vector<Outcome>& failures, CommandReport& report) {
  if (writer == nullptr) return;
  if (report.end.journal_failed) report.journal_error = writer->LastError();
  report.finish_error = writer->Finish(tally, failures);
  report.journal_records = writer->Recorded();
}

void CarryOut(const CommandHooks& hooks, CommandReport& report, const std::function<void()>& work) {
  // Catching inside the wrapper keeps an exception from passing through the hook. An interruption
  // already noted is kept, being the earlier cause. The wrapper refers to locals of the callers,
  // so the hook must have finished running it when it returns.
  const std::function<void()> guarded = [&] {
    try {
      work();
    } catch (...) {
      // Memory ran out past the walk: what was done stays done.
      if (!report.end.interrupted) report.end.interrupted = std::current_exception();
    }
  };
  if (hooks.carry_out) {
    hooks.carry_out(guarded);
  } else {
    guarded();
  }
}

}  // namespace internal

namespace {

void RunRenameCommand(const FileList& list, const CommandRequest& request, FileSystem& files,
                      const CommandHooks& hooks, CommandReport& report) {
  const NativeNames& names = list.Names();
  const bool by_date = request.kind == CommandKind::kRenameByDate;
  report.controls = request.controls;
  report.total = names.size();
  std::unique_ptr<internal::JournalWriter> journal;
  if (!names.empty()) {
    // Must come before the header and the walk, which both take the controls from the report.
    if (!by_date) internal::SetUpPass(report.controls, report.series_reset, report.warning);
    // Nothing to take back from a list without entries.
    if (!request.dry_run && request.journaled) {
      JournalHeader header =
          by_date
              ? RenameByDateHeader(list.Directory(), {}, request.NameS, list.Mask(), request.photos)
              : RenamePassHeader(list.Directory(), {}, report.controls, list.Mask());
      if (!internal::OpenCommandJournal(std::move(header), hooks, report, journal)) return;
    }
  }
  std::unique_ptr<SimulatedFileSystem> simulated;
  FileSystem* target = &files;
  // `simulated` owns what `target` points to in a dry run, so it has to live until CarryOut
  // returns.
  if (request.dry_run) {
    simulated = SimulatedFileSystem::FromList(list);
    target = simulated.get();
  }
  report.ran = true;
  if (hooks.starting) hooks.starting(report);
  PassHooks pass_hooks = hooks.pass;
  // The caller's hooks are copied, then the list's identities and this journal replace whatever
  // the copy held; the journal is null in a dry run.
  pass_hooks.identities = &list.Identities();
  pass_hooks.journal = journal.get();
  const Text own_executable = OwnExecutableName();
  internal::CarryOut(hooks, report, [&] {
    if (by_date) {
      PhotoMode photos;
      photos.on = request.photos;
      photos.unlisted = &list.OtherNames();
      photos.planned = hooks.photos_planned;
      RenameByDateResult result =
          RunRenameByDate(names, request.NameS, own_executable, *target, pass_hooks, photos);
      report.photos = request.photos;
      report.photo_details = std::move(result.photos);
      report.shots = result.shots;
      report.outcomes = std::move(result.outcomes);
      report.end = std::move(result.end);
      // The own executable is no file to number.
      report.total = static_cast<std::size_t>(result.numbered);
      report.files = result.files;
      report.files_kept = result.files_kept;
    } else if (!names.empty()) {
      report.outcomes = internal::WalkRenamePass(names, report.controls, own_executable, *target,
                                                 pass_hooks, report.end);
    }
    // Runs last, since the tally and the failures come from the outcomes and the end set above. It
    // takes names.size() because by-date has replaced report.total: with 10 names listed and 9
    // numbered, the total is 9 and the tally still gets 10.
    internal::FinishCommandJournal(journal.get(),
                                   internal::TallyOf(report.outcomes, names.size(), report.end),
                                   internal::FailedOutcomes(report.outcomes), report);
  });
}

}  // namespace

// The directory is filled in before either course starts, because a block may name it as its path.
// Exceptions thrown outside CarryOut reach the caller.
CommandReport RunCommand(const FileList& list, const CommandRequest& request, FileSystem& files,
                         const CommandHooks& hooks) {
  CommandReport report;
  report.kind = request.kind;
  report.dry_run = request.dry_run;
  report.directory = list.Directory();
  if (request.kind == CommandKind::kUndo) {
    internal::RunUndoCommand(list, request, files, hooks, report);
  } else {
    RunRenameCommand(list, request, files, hooks, report);
  }
  return report;
}

}  // namespace tramsel
