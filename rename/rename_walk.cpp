// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/rename_walk.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "internal/apart_reporter.h"
#include "internal/journal_blocks.h"
#include "internal/journal_writer.h"
#include "internal/part_planner.h"
#include "internal/platform.h"

namespace tramsel::internal {

namespace {

// Takes a command's planned renames to the file system in order, part by part, and notes in each
// outcome record what became of the entry. At the first entry of a part, Walk waits for the plan
// and has the journal, if there is one, record the part before any of it is renamed. Entries are
// then settled, renamed if still planned, counted and reported. The helpers at the end serve
// planning: an entry they mark as unchanged or failed is never renamed by Walk.
bool StopRequested(const PassHooks& hooks) {
  return hooks.stop != nullptr && hooks.stop->load(std::memory_order_relaxed);
}

// Whether the outcome's file no longer bears its old name.
bool MovedAway(const OutcomeRecord& record) {
  return record.kind == OutcomeKind::kRenamed ||
         (record.kind == OutcomeKind::kFailed && record.refusal == Refusal::kSourceMissing);
}

// False when the journal could not take the part's block.
bool RecordPart(std::size_t part, std::size_t ready, PartPlanner& planner, BlockPreparer* preparer,
                JournalWriter& journal) {
  const PreparedBlock& block = planner.BlockOf(part, ready);
  const bool recorded =
      preparer != nullptr ? preparer->RecordPrepared(block) : journal.Record(block.renames);
  planner.Recorded(part);
  return recorded;
}

}  // namespace

void Walk(Outcomes& outcomes, std::size_t count, WalkedCommand& command, bool plan_ahead,
          FileSystem& files, const PassHooks& hooks, PassEnd& end) {
  std::size_t handled = 0;
  std::size_t settled = 0;  // entries that a Settle may have renamed
  try {
    auto* preparer = dynamic_cast<BlockPreparer*>(hooks.journal);
    PartPlanner planner(outcomes, count, command, hooks.journal, preparer, plan_ahead);
    ApartReporter reporter(hooks, outcomes, count);
    std::size_t parts = 0;  // planned and recorded
    bool cut_short = false;
    for (std::size_t i = 0; i < count; ++i) {
      if (i >= settled && StopRequested(hooks)) {
        end.stopped = true;
        break;
      }
      if (i >= settled && reporter.Failed()) break;  // Finish hands on why
      const std::size_t reach = std::min(command.Reach(i), count - 1);
      while (!cut_short && parts <= reach / kPart) {
        const std::size_t ready = planner.AwaitPart(parts);
        if (ready <= std::max(i, parts * kPart)) {
          cut_short = true;  // planning failed before this entry
        } else if (hooks.journal != nullptr &&
                   !RecordPart(parts, ready, planner, preparer, *hooks.journal)) {
          end.stopped = end.journal_failed = cut_short = true;
        } else {
          ++parts;
        }
      }
      if (cut_short) break;
      settled = std::max(settled, reach + 1);
      command.Settle(i);
      if (outcomes.Record(i).kind == OutcomeKind::kPlanned) CarryOutRename(outcomes, i, files);
      command.Handled(i);
      handled = i + 1;
      reporter.Report(i);
      if (hooks.progress) hooks.progress(i + 1, count);
    }
    planner.EndWalk();
    reporter.Finish();
    planner.Finish();
  } catch (...) {
    end.interrupted = std::current_exception();
    // A step that renamed ahead (a shot) leaves final outcomes past the one
    // that threw: they count as handled, so that no renamed file goes
    // unreported.
    while (handled < settled && outcomes.Record(handled).kind != OutcomeKind::kPlanned) ++handled;
  }
  end.handled = handled;
}

void PrepareOutcomes(Outcomes& outcomes, std::size_t count) {
  // Rounds up: one entry more than a full part makes two parts, and no entries make none.
  OutcomesFiller::Prepare(outcomes, count, (count + kPart - 1) / kPart);
}

void SetNewName(Outcomes& outcomes, std::size_t i, NativeView native) {
  OutcomesFiller::SetNewName(outcomes, i, i / kPart, native);
}

void CarryOutRename(Outcomes& outcomes, std::size_t i, FileSystem& files) {
  const RenameResult result = files.RenameNative(outcomes.OldName(i), outcomes.NewName(i));
  OutcomeRecord& record = OutcomesFiller::Record(outcomes, i);
  record.kind = result.ok() ? OutcomeKind::kRenamed : OutcomeKind::kFailed;
  record.refusal = result.refusal;
  record.SetSystemError(result.system_error);
}

// Looks only at the entry just before, so entries for one file must stand side by side and the
// earlier one must already have its result.
bool FollowsItsFileAway(const Outcomes& outcomes, std::size_t i) {
  return i > 0 && MovedAway(outcomes.Record(i - 1)) &&
         outcomes.OldName(i) == outcomes.OldName(i - 1);
}

// MovedAway accepts this result too, so a third entry in a row for the same file is also
// recognised.
void RefuseAsGone(OutcomeRecord& record) {
  record.kind = OutcomeKind::kFailed;
  record.refusal = Refusal::kSourceMissing;
  record.SetSystemError(std::make_error_code(std::errc::no_such_file_or_directory));
}

bool NameNewIfItFits(Outcomes& outcomes, std::size_t i, NativeView native) {
  if (!internal::FitsDirectoryEntry(native)) return false;
  OutcomeRecord& record = OutcomesFiller::Record(outcomes, i);
  // Asking the disk to rename a file to its own name changes nothing.
  if (native == outcomes.OldName(i)) {
    record.kind = OutcomeKind::kUnchanged;
    return true;
  }
  SetNewName(outcomes, i, native);
  record.kind = OutcomeKind::kPlanned;
  return true;
}

void NameNewOrRefuse(Outcomes& outcomes, std::size_t i, Text new_name, NativeString& native) {
  ToNative(new_name, native);
  if (NameNewIfItFits(outcomes, i, native)) return;
  OutcomeRecord& record = OutcomesFiller::Record(outcomes, i);
  // No file system takes the name, so no rename is asked for; the outcome
  // keeps only its beginning, so that long typed texts over many files
  // cannot fill the memory.
  constexpr std::size_t kShownCharacters = kLongestName;
  if (new_name.size() > kShownCharacters) {
    new_name.resize(kShownCharacters);
    new_name += U'\u2026';
    ToNative(new_name, native);
  }
  SetNewName(outcomes, i, native);
  record.kind = OutcomeKind::kFailed;
  record.refusal = Refusal::kOther;
  record.SetSystemError(std::make_error_code(std::errc::filename_too_long));
}

}  // namespace tramsel::internal
