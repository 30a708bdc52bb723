// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/undo.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "internal/command_steps.h"
#include "internal/journal_records.h"
#include "internal/platform.h"
#include "internal/rename_walk.h"
#include "internal/worker_thread.h"

namespace tramsel {

using internal::BackOf;
using internal::MarkRecords;
using internal::NewerPasses;
using internal::RecordSet;

namespace {

// The undo asks which file bears a name once or twice a file: one read of
// the directory answers, by file number (one fstatat a file cost a third of
// the undo, and a table of a directory's names costs as much). A file the
// undo is about to rename is asked of the disk from then on. What it costs:
// a file that another process puts under a name after the read is taken for
// the one that was there, until the rename, which never replaces.
class ListedFiles {
 public:
  enum class Answer { kYes, kNo, kAsk };

  // False when the directory cannot be read: the disk is asked then.
  bool Read() {
    if (internal::ListCurrentDirectory(listing_)) return false;
    files_.reserve(listing_.names.size());
    for (std::size_t i = 0; i < listing_.names.size(); ++i) {
      files_.push_back({listing_.identities[i].file, static_cast<std::uint32_t>(i), false});
    }
    std::sort(files_.begin(), files_.end(),
              [](const File& a, const File& b) { return a.number < b.number; });
    return true;
  }

  // Whether the file numbered `file` bears `name`.
  Answer Bears(NativeView name, std::uint64_t file) {
    File* found = Find(file);
    if (found == nullptr) return Answer::kNo;
    if (found->moving) return Answer::kAsk;
    return internal::NameKeyView(listing_.names.Native(found->index), listed_) ==
                   internal::NameKeyView(name, asked_)
               ? Answer::kYes
               : Answer::kNo;
  }
  void WillMove(std::uint64_t file) {
    if (File* found = Find(file)) found->moving = true;
  }
  // The name the file numbered `file` bears, if the read found it once.
  std::optional<NativeView> NameOf(std::uint64_t file) {
    const File* found = Find(file);
    if (found == nullptr) return std::nullopt;
    return listing_.names.Native(found->index);
  }

 private:
  struct File {
    std::uint64_t number;
    std::uint32_t index;  // in the listing
    bool moving;
  };
  File* Find(std::uint64_t file) {
    const auto at = std::lower_bound(files_.begin(), files_.end(), file,
                                     [](const File& a, std::uint64_t n) { return a.number < n; });
    // Two names of one file (hard links) cannot be told apart by number.
    if (at == files_.end() || at->number != file ||
        (at + 1 != files_.end() && (at + 1)->number == file))
      return nullptr;
    return &*at;
  }
  internal::DirectoryListing listing_;
  std::vector<File> files_;  // by number
  std::string asked_, listed_;
};

// What the undo will do with one rename of the pass, as far as the read of
// the directory tells (false when it does not): kPlanned when the file
// under the name the pass gave (`given`) is the file the pass renamed,
// kSkipped when that file still bears its name from before (`before`).
bool DecideFromListing(NativeView given, NativeView before, std::uint64_t file, ListedFiles& listed,
                       OutcomeRecord& outcome) {
  // Every entry of one directory is on the directory's device, so the file
  // number alone tells files apart (a remount may renumber devices).
  const ListedFiles::Answer under_new = listed.Bears(given, file);
  if (under_new == ListedFiles::Answer::kYes) {
    listed.WillMove(file);
    outcome.kind = OutcomeKind::kPlanned;
    return true;
  }
  if (under_new == ListedFiles::Answer::kNo &&
      listed.Bears(before, file) == ListedFiles::Answer::kYes) {
    outcome.kind = OutcomeKind::kSkipped;
    outcome.refusal = Refusal::kNotRenamed;
    return true;
  }
  return false;
}

// The same from the disk, for what the read left open (which is rare). The
// newer pass that renamed the file again, when one did.
const std::string* DecideFromDisk(const JournalRecord& record, FileSystem& files,
                                  ListedFiles* listed, NewerPasses* newer, OutcomeRecord& outcome) {
  FileIdentity now;
  const std::error_code missing = files.Identity(record.new_name, now);
  if (!missing && record.identity.Known() && now.file == record.identity.file) {
    if (listed != nullptr) listed->WillMove(record.identity.file);
    outcome.kind = OutcomeKind::kPlanned;
    return nullptr;
  }
  FileIdentity before;
  if (record.identity.Known() && !files.Identity(record.old_name, before) &&
      before.file == record.identity.file) {
    outcome.kind = OutcomeKind::kSkipped;
    outcome.refusal = Refusal::kNotRenamed;
    return nullptr;
  }
  outcome.kind = OutcomeKind::kFailed;
  const std::string* again =
      newer != nullptr && record.identity.Known() ? newer->RenamedAgain(record) : nullptr;
  if (again != nullptr) {
    outcome.refusal = Refusal::kRenamedAgain;
  } else {
    outcome.refusal = missing ? Refusal::kSourceMissing : Refusal::kNotTheSameFile;
    outcome.SetSystemError(missing);
  }
  return again;
}

void CountNewer(const std::string& id, std::vector<std::pair<std::string, std::size_t>>& newer) {
  for (auto& [known, count] : newer) {
    if (known == id) {
      ++count;
      return;
    }
  }
  newer.emplace_back(id, 1);
}

// The pass's renames that are not back yet, in the undo's order (from the
// pass's last), read from its journal in one sweep: the names it gave, the
// names the files had, the file numbers.
struct RecordsOut {
  NativeNames given;
  NativeNames before;
  std::vector<std::uint64_t> files;
  // Where set, whether the read of the directory found the file under the
  // name the pass gave.
  std::vector<bool> under_new;
};

RecordsOut ReadRecordsOut(const Journal& pass, const std::vector<std::size_t>& order) {
  NativeNames::Builder given, before;
  RecordsOut out;
  out.files.reserve(order.size());
  NativeString old_name, new_name;
  for (const std::size_t record : order) {
    out.files.push_back(internal::NativeRecordAt(pass, record, old_name, new_name));
    given.Append(new_name);
    before.Append(old_name);
  }
  out.given = given.Build();
  out.before = before.Build();
  return out;
}

// A file that a case-only rename left under its temporary name, killed
// between its two steps, is taken back from that name: as far as the undo
// goes, the pass gave it that name.
void TakeBackFromCaseSteps(RecordsOut& records, ListedFiles& listed) {
  std::optional<NativeNames::Builder> given;
  for (std::size_t j = 0; j < records.files.size(); ++j) {
    NativeView name = records.given.Native(j);
    if (listed.Bears(name, records.files[j]) == ListedFiles::Answer::kNo) {
      const std::optional<NativeView> now = listed.NameOf(records.files[j]);
      if (now && internal::IsCaseStepName(*now)) {
        if (!given) {
          given.emplace();
          for (std::size_t k = 0; k < j; ++k) given->Append(records.given.Native(k));
        }
        name = *now;
      }
    }
    if (given) given->Append(name);
  }
  if (given) records.given = given->Build();
}

// The renames that the pass said were refused or failed. A record can be
// one of them: a file listed twice is recorded twice, and the second entry
// finds it gone. The pass never made such a rename, and the undo has
// nothing of it to take back, wherever the file is now.
class RefusedRenames {
 public:
  explicit RefusedRenames(const Journal& pass) {
    for (const Outcome& failure : pass.Failures()) {
      ++count_[KeyOf(ToNative(failure.old_name), ToNative(failure.new_name))];
      ++total_;
    }
  }
  // The refusals the pass listed.
  std::size_t Count() const { return total_; }
  // Whether the pass said so of the rename from `old_name` to `new_name`;
  // each refusal answers for one record.
  bool Take(NativeView old_name, NativeView new_name) {
    if (count_.empty()) return false;
    const auto found = count_.find(KeyOf(old_name, new_name));
    if (found == count_.end() || found->second == 0) return false;
    --found->second;
    return true;
  }

 private:
  // No name holds a '/'.
  static NativeString KeyOf(NativeView old_name, NativeView new_name) {
    NativeString key(old_name);
    key += '/';
    key += new_name;
    return key;
  }
  std::unordered_map<NativeString, std::size_t> count_;
  std::size_t total_ = 0;
};

// Whether the file numbered `file` bears `before`, the name it had before
// the pass, and not `given`: it is back, though no mark says so. The read
// of the directory answers where it can; `under_new` tells that the file
// bears `given` by that read.
bool FoundBack(NativeView given, NativeView before, std::uint64_t file, FileSystem& files,
               ListedFiles* listed, bool& under_new) {
  if (listed != nullptr) {
    const ListedFiles::Answer now = listed->Bears(given, file);
    under_new = now == ListedFiles::Answer::kYes;
    return now == ListedFiles::Answer::kNo &&
           listed->Bears(before, file) == ListedFiles::Answer::kYes;
  }
  FileIdentity now;
  if (files.Identity(FromNative(before), now) || now.file != file) return false;
  return files.Identity(FromNative(given), now) || now.file != file;
}

// A finished pass that lists its failures says which renames it made: a
// record of one whose file bears its old name again was taken back by an
// undo that was killed or could not mark it. It is back, counted and marked
// so, and never asked again. (An unfinished pass may not have asked for the
// last renames it recorded, and such a file is one it never renamed.)
void TakeOutFoundBack(const Journal& pass, FileSystem& files, ListedFiles* listed,
                      std::vector<std::size_t>& order, RecordsOut& records, UndoResult& result) {
  const JournalEntry& entry = pass.Entry();
  if (!entry.finished) return;
  RefusedRenames refused(pass);
  if (refused.Count() < entry.tally.failed) return;
  std::vector<bool> back(order.size(), false);
  // What the read answered is not asked again by the walk: a file bears
  // one name, so no other record of it can be answered otherwise.
  if (listed != nullptr) records.under_new.assign(order.size(), false);
  std::size_t found = 0;
  for (std::size_t j = 0; j < order.size(); ++j) {
    const NativeView given = records.given.Native(j);
    const NativeView before = records.before.Native(j);
    // The walk takes the same refusals in the same order, found or not.
    if (refused.Take(before, given) || records.files[j] == 0) continue;
    bool under_new = false;
    back[j] = FoundBack(given, before, records.files[j], files, listed, under_new);
    if (under_new) records.under_new[j] = true;
    found += back[j];
  }
  if (found == 0) return;
  NativeNames::Builder given, before;
  RecordsOut kept;
  std::vector<std::size_t> kept_order;
  kept_order.reserve(order.size() - found);
  for (std::size_t j = 0; j < order.size(); ++j) {
    if (back[j]) {
      result.found_back.push_back(order[j]);
      continue;
    }
    kept_order.push_back(order[j]);
    kept.files.push_back(records.files[j]);
    if (!records.under_new.empty()) kept.under_new.push_back(records.under_new[j]);
    given.Append(records.given.Native(j));
    before.Append(records.before.Native(j));
  }
  result.earlier += found;
  order = std::move(kept_order);
  kept.given = given.Build();
  kept.before = before.Build();
  records = std::move(kept);
}

// Each rename from the name the pass gave to the name the file had. Within
// a part the decisions can be made first, since each file is renamed once.
class UndoPlan final : public internal::WalkedCommand {
 public:
  UndoPlan(const Journal& pass, const std::vector<std::size_t>& order, const RecordsOut& records,
           FileSystem& files, ListedFiles* listed, NewerPasses* newer, Outcomes& outcomes,
           const std::string* mark_as, UndoResult& result)
      : pass_(pass),
        order_(order),
        records_(records),
        files_(files),
        listed_(listed),
        newer_(newer),
        outcomes_(outcomes),
        result_(result),
        device_(pass.Entry().header.directory_identity.device),
        refused_(pass),
        mark_as_(mark_as) {}

  void Plan(std::size_t begin, std::size_t end) override {
    again_.clear();
    for (std::size_t j = begin; j < end; ++j) {
      OutcomeRecord& outcome = internal::OutcomesFiller::Record(outcomes_, j);
      outcome.entry = static_cast<std::uint32_t>(j);
      const NativeView before = records_.before.Native(j);
      const std::string* again = nullptr;
      // The last of a file's records comes first, and is the refused one.
      if (refused_.Take(before, records_.given.Native(j))) {
        outcome.kind = OutcomeKind::kSkipped;
        outcome.refusal = Refusal::kNotRenamed;
      } else if (!records_.under_new.empty() && records_.under_new[j]) {
        listed_->WillMove(records_.files[j]);
        outcome.kind = OutcomeKind::kPlanned;
      } else if (listed_ == nullptr || !IdentityOf(j).Known() ||
                 !DecideFromListing(records_.given.Native(j), before, records_.files[j], *listed_,
                                    outcome)) {
        again = DecideFromDisk(pass_.RecordAt(order_[j]), files_, listed_, newer_, outcome);
      }
      again_.push_back(again);
      internal::SetNewName(outcomes_, j, before);
    }
    part_begin_ = begin;
    part_end_ = end;
  }

  void Handled(std::size_t j) override {
    if (const std::string* again = again_[j - part_begin_]) CountNewer(*again, result_.newer);
    if (j + 1 == part_end_) MarkPart();
  }

  // As RecordAt gives it: the number, on the directory's device.
  FileIdentity IdentityOf(std::size_t j) const override { return {device_, records_.files[j]}; }

  void Settle(std::size_t j) override {
    if (outcomes_.Record(j).kind == OutcomeKind::kPlanned) ++result_.asked;
  }

 private:
  const Journal& pass_;
  const std::vector<std::size_t>& order_;
  const RecordsOut& records_;
  FileSystem& files_;
  ListedFiles* listed_;
  NewerPasses* newer_;
  Outcomes& outcomes_;
  UndoResult& result_;
  std::uint64_t device_;
  // A whole part's renames back are marked in the pass's journal at once,
  // so that an undo that is killed shows what it took back, and the next
  // retries only the rest. Unsynced: the mark at the end syncs them all.
  void MarkPart() {
    if (mark_as_ == nullptr || result_.mark_error) return;
    std::vector<std::size_t> back;
    for (std::size_t j = part_begin_; j < part_end_; ++j) {
      if (outcomes_.Record(j).kind == OutcomeKind::kRenamed) back.push_back(order_[j]);
    }
    if (back.empty()) return;
    const RecordSet part = RecordSet::Of(std::move(back));
    // The end's mark writes what is left after a mark that failed.
    result_.mark_error =
        MarkRecords(pass_, *mark_as_, part, {}, /*sync=*/false, result_.hold.get());
    if (result_.mark_error) return;
    if (!result_.marked) result_.marked = std::make_shared<RecordSet>();
    result_.marked->Add(part);
  }

  RefusedRenames refused_;
  const std::string* mark_as_;
  std::vector<const std::string*> again_;
  std::size_t part_begin_ = 0;
  std::size_t part_end_ = 0;
};

}  // namespace

namespace internal {

NewerPasses::NewerPasses(const std::vector<const JournalEntry*>& entries,
                         const JournalEntry& pass) {
  for (const JournalEntry* entry : entries) {
    if (entry->path == pass.path) break;
    if (!entry->undone && entry->Renamed()) newer_.push_back(entry);
  }
}

const std::string* NewerPasses::RenamedAgain(const JournalRecord& record) {
  if (!read_) {
    read_ = true;
    // The oldest first: a file renamed again by several is named with the
    // first of them, the one it left the pass's name by.
    for (auto entry = newer_.rbegin(); entry != newer_.rend(); ++entry) {
      Journal journal;
      JournalProblem problem;
      // One that cannot be read names nothing; the file is reported as gone.
      if (Journal::Read((*entry)->path, journal, problem) != JournalDefect::kNone) continue;
      const std::size_t asked = std::min(journal.RecordCount(), journal.Entry().Asked());
      for (std::size_t i = 0; i < asked; ++i) {
        if (BackOf(journal).Contains(i)) continue;
        JournalRecord renamed = journal.RecordAt(i);
        renames_.emplace(renamed.identity.file,
                         Rename{std::move(renamed.old_name), &(*entry)->header.id});
      }
    }
  }
  const auto [first, last] = renames_.equal_range(record.identity.file);
  for (auto it = first; it != last; ++it) {
    if (it->second.old_name == record.new_name) return it->second.id;
  }
  return nullptr;
}

}  // namespace internal

namespace {

// Holds the pass's journal for a real undo; false (hold_error set) when it
// cannot be held, and nothing may be done.
bool HoldPass(const Journal& pass, UndoResult& result) {
  auto hold = std::make_shared<internal::PassHold>();
  result.hold_error = hold->file.Hold(pass.Entry().path, hold->unwritable);
  if (result.hold_error) return false;
  result.hold = std::move(hold);
  return true;
}

// What is back already is marked before the first rename: a retry that is
// killed in turn keeps knowing it.
void MarkFoundBack(const Journal& pass, const std::string* mark_as, UndoResult& result) {
  if (mark_as == nullptr || result.found_back.empty()) return;
  const RecordSet found = RecordSet::Of(result.found_back);
  result.mark_error = MarkRecords(pass, *mark_as, found, {}, /*sync=*/false, result.hold.get());
  if (result.mark_error) return;
  result.marked = std::make_shared<RecordSet>(found);
}

}  // namespace

UndoResult RunUndo(const Journal& pass, FileSystem& files, const PassHooks& hooks,
                   NewerPasses* newer, const std::string* mark_as) {
  UndoResult result;
  // A pass that ended as it should says how many of its renames it asked
  // for; the records after those (the rest of the last block of a stopped
  // pass) were never asked, and there is nothing to take back. What earlier
  // undos brought back is not looked at again.
  const std::size_t total = std::min(pass.RecordCount(), pass.Entry().Asked());
  result.total = total;
  // Held from here to its last mark: the journal cannot be pruned under
  // the undo, nor taken back by another one at the same time.
  if (mark_as != nullptr && !HoldPass(pass, result)) return result;
  std::vector<std::size_t> order;
  order.reserve(total);
  for (std::size_t record = total; record-- > 0;) {
    if (BackOf(pass).Contains(record)) {
      ++result.earlier;
    } else {
      order.push_back(record);
    }
  }
  // Only the disk is read at once: a simulation answers from memory. The
  // directory is read beside the records, since nothing is renamed before
  // both are done: at a million files the records take about 0.15 s, the
  // directory 0.3 s.
  ListedFiles listed;
  bool read = false;
  RecordsOut records;
  {
    const bool on_disk = dynamic_cast<DiskFileSystem*>(&files) != nullptr;
    internal::WorkerThread reading(
        [&](const std::stop_token&) { read = on_disk && listed.Read(); });
    // Like a pass, the undo records each part of its plan before renaming,
    // and only the renames it will ask for: its own undo must not take a
    // file the pass never renamed for one that this undo renamed.
    records = ReadRecordsOut(pass, order);
    reading.Join();
  }
  TakeOutFoundBack(pass, files, read ? &listed : nullptr, order, records, result);
  if (read && internal::TakesCaseSteps()) TakeBackFromCaseSteps(records, listed);
  // Undoing an undo marks the pass before it too, which stays for the end.
  if (pass.Entry().header.command == JournalCommand::kUndo) mark_as = nullptr;
  MarkFoundBack(pass, mark_as, result);
  Outcomes outcomes(records.given);
  internal::PrepareOutcomes(outcomes, order.size());
  UndoPlan plan(pass, order, records, files, read ? &listed : nullptr, newer, outcomes, mark_as,
                result);
  internal::Walk(outcomes, order.size(), plan, /*plan_ahead=*/false, files, hooks, result.end);
  // Interrupted (memory ran out), the undo hands back what it did, as a
  // pass does: end.interrupted says why it ended there.
  internal::OutcomesFiller::Truncate(outcomes, result.end.handled);
  result.outcomes = std::move(outcomes);
  order.resize(result.outcomes.size());
  result.records = std::move(order);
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

namespace internal {

PassTally UndoTally(const UndoResult& result) {
  PassTally tally{result.outcomes.size() + result.earlier, result.total, 0, 0,
                  result.end.stopped || static_cast<bool>(result.end.interrupted)};
  for (std::size_t k = 0; k < result.outcomes.size(); ++k) {
    const OutcomeKind kind = result.outcomes.Record(k).kind;
    tally.renamed += kind == OutcomeKind::kRenamed;
    tally.unable += kind == OutcomeKind::kFailed;
    tally.not_renamed += kind == OutcomeKind::kSkipped;
  }
  tally.failed = result.asked - tally.renamed;
  return tally;
}

std::vector<Outcome> UndoFailures(const UndoResult& result) {
  std::vector<Outcome> failures;
  for (std::size_t k = 0; k < result.outcomes.size(); ++k) {
    if (result.outcomes.Record(k).kind == OutcomeKind::kFailed)
      failures.push_back(result.outcomes[k]);
  }
  return failures;
}

const JournalEntry* ChoosePassToUndo(const std::vector<const JournalEntry*>& entries,
                                     const std::string& id, UndoChoice& choice) {
  if (id.empty()) {
    for (const JournalEntry* entry : entries) {
      if (entry->header.command == JournalCommand::kUndo || entry->undone) continue;
      if (entry->running) {
        choice = UndoChoice::kRunning;
        return entry;
      }
      // Killed before its first block, or every rename refused.
      if (!entry->Renamed()) continue;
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
  } else if (found->running) {
    choice = UndoChoice::kRunning;
    return found;
  } else if (found->undone) {
    choice = UndoChoice::kAlreadyUndone;
  } else if (!found->Renamed()) {
    choice = UndoChoice::kRenamedNothing;
  } else {
    choice = UndoChoice::kFound;
  }
  return choice == UndoChoice::kFound ? found : nullptr;
}

std::error_code MarkTakenBack(const JournalShelf& shelf, const Journal& pass,
                              const UndoResult& result, const std::string& undo_id) {
  // The hold ends with the marks.
  struct Release {
    internal::PassHold* hold;
    ~Release() {
      if (hold != nullptr) hold->file.Close();
    }
  } release{result.hold.get()};
  if (result.hold_error) return {};  // nothing was done
  const std::string id = undo_id.empty() ? std::string(kUndoWithoutJournal) : undo_id;
  std::vector<std::size_t> home;  // the records that are back now
  bool took_back = false;
  for (std::size_t k = 0; k < result.outcomes.size(); ++k) {
    const OutcomeRecord& outcome = result.outcomes.Record(k);
    const bool renamed = outcome.kind == OutcomeKind::kRenamed;
    took_back = took_back || renamed;
    if (renamed || outcome.refusal == Refusal::kNotRenamed) home.push_back(result.records[k]);
  }
  RecordSet back = RecordSet::Of(std::move(home));
  RecordSet all = BackOf(pass);
  all.Add(back);
  // Files the pass never renamed only settle the pass when nothing else is
  // out.
  if (!took_back && !all.CoversBelow(std::min(pass.RecordCount(), pass.Entry().Asked()))) {
    back = {};
  }
  // Those found back are back, whatever else is out.
  back.Add(RecordSet::Of(result.found_back));
  if (result.marked) back.Remove(*result.marked);  // as the undo went
  if (const std::error_code error = MarkRecords(pass, id, back, {}, true, result.hold.get()))
    return error;
  if (pass.Entry().header.command != JournalCommand::kUndo || back.Empty()) return {};

  // The undo of an undo: what it brought home is the earlier pass's doing
  // again.
  const JournalEntry* before = nullptr;
  for (const JournalEntry& entry : shelf.entries) {
    if (entry.header.id == pass.Entry().header.undoes) before = &entry;
  }
  if (before == nullptr) return {};  // pruned: nothing left to mark
  Journal earlier;
  JournalProblem problem;
  if (Journal::Read(before->path, earlier, problem) != JournalDefect::kNone)
    return std::make_error_code(std::errc::illegal_byte_sequence);
  std::unordered_multimap<std::uint64_t, std::size_t> by_file;
  for (std::size_t i = 0; i < earlier.RecordCount(); ++i) {
    if (BackOf(earlier).Contains(i)) by_file.emplace(earlier.RecordAt(i).identity.file, i);
  }
  std::vector<std::size_t> out;
  for (const RecordSet::Run& run : back.Runs()) {
    for (std::size_t i = run.first; i <= run.last; ++i) {
      const JournalRecord undone = pass.RecordAt(i);
      const auto [first, last] = by_file.equal_range(undone.identity.file);
      for (auto it = first; it != last; ++it) {
        const JournalRecord record = earlier.RecordAt(it->second);
        if (record.old_name == undone.new_name && record.new_name == undone.old_name) {
          out.push_back(it->second);
        }
      }
    }
  }
  return MarkRecords(earlier, id, {}, RecordSet::Of(std::move(out)));
}

}  // namespace internal

}  // namespace tramsel
