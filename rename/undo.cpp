#include "rename/undo.h"

#include <algorithm>

#include "internal/rename_walk.h"

namespace tramsel {

namespace {

// What the undo will do with one rename of the pass: kPlanned when the file
// under the new name is the file the pass renamed.
Outcome Decide(const JournalRecord& record, FileSystem& files) {
  Outcome outcome;
  outcome.old_name = record.new_name;
  outcome.new_name = record.old_name;
  // Every entry of one directory is on the directory's device, so the file
  // number alone tells files apart (a remount may renumber devices).
  FileIdentity now;
  const std::error_code missing = files.Identity(record.new_name, now);
  if (!missing && record.identity.Known() && now.file == record.identity.file) {
    outcome.kind = OutcomeKind::kPlanned;
    return outcome;
  }
  FileIdentity before;
  if (record.identity.Known() && !files.Identity(record.old_name, before) &&
      before.file == record.identity.file) {
    outcome.kind = OutcomeKind::kSkipped;
    outcome.refusal = Refusal::kNotRenamed;
  } else {
    outcome.kind = OutcomeKind::kFailed;
    outcome.refusal = missing ? Refusal::kSourceMissing : Refusal::kNotTheSameFile;
    outcome.system_error = missing;
  }
  return outcome;
}

}  // namespace

UndoResult RunUndo(const Journal& pass, FileSystem& files, const PassHooks& hooks) {
  UndoResult result;
  std::size_t total = pass.RecordCount();
  // A pass that ended as it should says how many of its renames it asked
  // for; the records after those (the rest of the last block of a stopped
  // pass) were never asked, and there is nothing to take back.
  const JournalEntry& entry = pass.Entry();
  if (entry.finished) total = std::min(total, entry.tally.renamed + entry.tally.failed);
  result.total = total;
  result.outcomes.reserve(total);
  // Like a pass, the undo records each part of its plan before renaming,
  // and only the renames it will ask for: its own undo must not take a file
  // the pass never renamed for one that this undo renamed. Within a part the
  // decisions can be made first, since each file is renamed once.
  constexpr std::size_t kPart = 1024;
  std::vector<JournalRecord> records;
  std::vector<Outcome> decided;
  std::vector<PlannedRename> block;
  std::size_t k = 0;
  for (; k < total; ++k) {
    if (StopRequested(hooks)) {
      result.end.stopped = true;
      break;
    }
    if (k % kPart == 0) {
      records.clear();
      decided.clear();
      for (std::size_t j = k; j < std::min(k + kPart, total); ++j) {
        records.push_back(pass.RecordAt(total - 1 - j));
        decided.push_back(Decide(records.back(), files));
      }
      if (hooks.journal != nullptr) {
        block.clear();
        for (std::size_t j = 0; j < records.size(); ++j) {
          if (decided[j].kind != OutcomeKind::kPlanned) continue;
          block.push_back(
              {{}, {}, records[j].identity, &records[j].new_name, &records[j].old_name});
        }
        if (!hooks.journal->Record(block)) {
          result.end.stopped = result.end.journal_failed = true;
          break;
        }
      }
    }
    Outcome& outcome = decided[k % kPart];
    if (outcome.kind == OutcomeKind::kPlanned) {
      CarryOutRename(outcome, files);
      ++result.asked;
    }
    if (hooks.outcome) hooks.outcome(outcome);
    if (hooks.progress) hooks.progress(k + 1, total);
    result.outcomes.push_back(std::move(outcome));
  }
  result.end.handled = k;
  return result;
}

const JournalEntry* ChoosePassToUndo(const std::vector<const JournalEntry*>& entries,
                                     const std::string& id, UndoChoice& choice) {
  if (id.empty()) {
    for (const JournalEntry* entry : entries) {
      if (entry->header.command == JournalCommand::kUndo || entry->undone) continue;
      // A pass killed before its first block renamed nothing.
      if (entry->planned == 0) continue;
      choice = UndoChoice::kFound;
      return entry;
    }
    choice = UndoChoice::kNothing;
    return nullptr;
  }
  const JournalEntry* found = nullptr;
  for (const JournalEntry* entry : entries) {
    if (!entry->header.id.starts_with(id)) continue;
    if (found != nullptr) {
      choice = UndoChoice::kAmbiguousId;
      return nullptr;
    }
    found = entry;
  }
  if (found == nullptr) {
    choice = UndoChoice::kUnknownId;
  } else {
    choice = found->undone ? UndoChoice::kAlreadyUndone : UndoChoice::kFound;
  }
  return choice == UndoChoice::kFound ? found : nullptr;
}

std::error_code MarkTakenBack(const JournalShelf& shelf, const JournalEntry& pass,
                              const std::string& undo_id) {
  if (const std::error_code error = MarkUndone(pass.path, undo_id)) return error;
  if (pass.header.command != JournalCommand::kUndo) return {};
  for (const JournalEntry& entry : shelf.entries) {
    if (entry.header.id == pass.header.undoes) return MarkUndone(entry.path, undo_id, true);
  }
  return {};
}

}  // namespace tramsel
