#include "rename/undo.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <vector>

#include "internal/rename_walk.h"

namespace tramsel {

namespace {

// What the undo will do with one rename of the pass: kPlanned when the file
// under the new name is the file the pass renamed.
void Decide(const JournalRecord& record, FileSystem& files, OutcomeRecord& outcome) {
  // Every entry of one directory is on the directory's device, so the file
  // number alone tells files apart (a remount may renumber devices).
  FileIdentity now;
  const std::error_code missing = files.Identity(record.new_name, now);
  if (!missing && record.identity.Known() && now.file == record.identity.file) {
    outcome.kind = OutcomeKind::kPlanned;
    return;
  }
  FileIdentity before;
  if (record.identity.Known() && !files.Identity(record.old_name, before) &&
      before.file == record.identity.file) {
    outcome.kind = OutcomeKind::kSkipped;
    outcome.refusal = Refusal::kNotRenamed;
  } else {
    outcome.kind = OutcomeKind::kFailed;
    outcome.refusal = missing ? Refusal::kSourceMissing : Refusal::kNotTheSameFile;
    outcome.SetSystemError(missing);
  }
}

// The pass's renames from its last, each from the name the pass gave to the
// name the file had. Within a part the decisions can be made first, since
// each file is renamed once.
class UndoPlan final : public internal::WalkedCommand {
 public:
  UndoPlan(const Journal& pass, std::size_t total, FileSystem& files, Outcomes& outcomes,
           UndoResult& result)
      : pass_(pass), total_(total), files_(files), outcomes_(outcomes), result_(result) {}

  void Plan(std::size_t begin, std::size_t end) override {
    records_.clear();
    for (std::size_t j = begin; j < end; ++j) {
      records_.push_back(pass_.RecordAt(total_ - 1 - j));
      OutcomeRecord& outcome = internal::OutcomesFiller::Record(outcomes_, j);
      outcome.entry = static_cast<std::uint32_t>(j);
      Decide(records_.back(), files_, outcome);
      internal::SetNewName(outcomes_, j, ToNative(records_.back().old_name));
    }
    part_begin_ = begin;
  }

  FileIdentity IdentityOf(std::size_t j) const override {
    return records_[j - part_begin_].identity;
  }

  void Settle(std::size_t j) override {
    if (outcomes_.Record(j).kind == OutcomeKind::kPlanned) ++result_.asked;
  }

 private:
  const Journal& pass_;
  const std::size_t total_;
  FileSystem& files_;
  Outcomes& outcomes_;
  UndoResult& result_;
  std::vector<JournalRecord> records_;
  std::size_t part_begin_ = 0;
};

// The names the pass gave, from its last rename: the undo's old names.
NativeNames NamesGiven(const Journal& pass, std::size_t total) {
  NativeNames::Builder names;
  for (std::size_t j = 0; j < total; ++j) {
    names.Append(ToNative(pass.RecordAt(total - 1 - j).new_name));
  }
  return names.Build();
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
  // Like a pass, the undo records each part of its plan before renaming,
  // and only the renames it will ask for: its own undo must not take a file
  // the pass never renamed for one that this undo renamed.
  Outcomes outcomes(NamesGiven(pass, total));
  internal::PrepareOutcomes(outcomes, total);
  UndoPlan plan(pass, total, files, outcomes, result);
  internal::Walk(outcomes, total, plan, /*plan_ahead=*/false, files, hooks, result.end);
  if (result.end.interrupted) std::rethrow_exception(result.end.interrupted);
  internal::OutcomesFiller::Truncate(outcomes, result.end.handled);
  result.outcomes = outcomes;
  return result;
}

JournalHeader UndoHeader(const Text& directory, const FileIdentity& directory_identity,
                         const std::string& undone_id) {
  JournalHeader header;
  header.directory = directory;
  header.directory_identity = directory_identity;
  header.command = JournalCommand::kUndo;
  header.undoes = undone_id;
  return header;
}

PassTally UndoTally(const UndoResult& result) {
  std::size_t renamed = 0;
  for (const Outcome& outcome : result.outcomes) renamed += outcome.kind == OutcomeKind::kRenamed;
  return {result.outcomes.size(), result.total, renamed, result.asked - renamed,
          result.end.stopped};
}

std::vector<Outcome> UndoFailures(const UndoResult& result) {
  std::vector<Outcome> failures;
  for (const Outcome& outcome : result.outcomes) {
    if (outcome.kind == OutcomeKind::kFailed) failures.push_back(outcome);
  }
  return failures;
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
