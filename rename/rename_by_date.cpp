// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/rename_by_date.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "internal/apart_reporter.h"
#include "internal/date_names.h"
#include "internal/photo_rename.h"
#include "internal/photo_shots.h"
#include "internal/rename_walk.h"
#include "rename/pipeline.h"

namespace tramsel {

namespace {

struct DateLine {
  // The packed date-time as an unsigned number is in time order: 2044 and
  // later come last, a file without a date (0) first.
  std::uint32_t date = 0;
  std::uint32_t entry = 0;  // index into the entries
};

// A dot fourth from the end keeps the last four characters, case and all.
Text ThreeLetterExtension(const Text& OldName) {
  const std::int64_t L = Length(OldName);
  if (TextCopy(OldName, L - 3, 1) != AsciiText(".")) return {};
  return TextCopy(OldName, L - 3, 4);
}

// The same appended in the file system's form. When the name's last four
// units are ASCII they are its last four characters, so most names need no
// decoding; false when the name must be decoded.
bool AppendThreeLetterExtension(NativeView old_name, NativeString& out) {
  constexpr std::size_t kTail = 4;
  if (old_name.size() < kTail) return false;
  const NativeView tail = old_name.substr(old_name.size() - kTail);
  for (const NativeChar c : tail) {
    if (static_cast<std::uint32_t>(c) >= 0x80) return false;
  }
  if (tail.front() == NativeChar('.')) out += tail;
  return true;
}

// The identities of a part, in the order by date, which jumps through them:
// gathered at once, their misses overlap instead of each waiting after a
// rename that has filled the caches with the kernel's data.
void GatherIdentities(const std::vector<DateLine>& lines, std::size_t begin, std::size_t end,
                      const std::vector<FileIdentity>& identities,
                      std::vector<FileIdentity>& part) {
  part.clear();
  for (std::size_t k = begin; k < end; ++k) part.push_back(identities[lines[k].entry]);
}

void AppendZeroPadded(std::size_t number, std::size_t width, NativeString& out) {
  const std::string digits = std::to_string(number);
  if (digits.size() < width) out.append(width - digits.size(), NativeChar('0'));
  out.append(digits.begin(), digits.end());
}

}  // namespace

namespace internal {

DateNames::DateNames(const Text& NameS, std::size_t count)
    : NameS_(NameS),
      native_NameS_(ToNative(NameS)),
      width_(static_cast<std::uint8_t>(Length(NumberToText(static_cast<std::int64_t>(count))))) {}

void DateNames::Make(NativeView old_name, std::size_t number, NativeString& out,
                     bool through_text) const {
  if (!through_text) {
    out = native_NameS_;
    AppendZeroPadded(number, width_, out);
    if (AppendThreeLetterExtension(old_name, out)) return;
  }
  ToNative(MakeText(FromNative(old_name), number), out);
}

Text DateNames::MakeText(const Text& OldName, std::size_t number) const {
  Text NewName = NameS_;
  NewName += PadWithZeros(NumberToText(static_cast<std::int64_t>(number)), width_);
  NewName += ThreeLetterExtension(OldName);
  return NewName;
}

}  // namespace internal

namespace {

// The entries to number, in the order of their last-write times; the own
// executable goes to `passed_over`. Every date is read before the first
// rename.
std::vector<DateLine> DateLines(const NativeNames& entries, const NativeString& own_executable,
                                FileSystem& files, std::vector<std::uint32_t>& passed_over) {
  std::vector<DateLine> lines;
  lines.reserve(entries.size());
  std::vector<std::uint32_t> dated_entries;
  dated_entries.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto entry = static_cast<std::uint32_t>(i);
    (entries.Native(i) == own_executable ? passed_over : dated_entries).push_back(entry);
  }
  std::vector<std::int32_t> dates;
  files.LastWritesNative(entries, dated_entries, dates);
  for (std::size_t k = 0; k < dated_entries.size(); ++k) {
    const std::int32_t date = dates[k] == -1 ? 0 : dates[k];
    lines.push_back({static_cast<std::uint32_t>(date), dated_entries[k]});
  }
  // The entries come in list order, and a stable sort keeps it among files
  // of one two-second step.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const DateLine& a, const DateLine& b) { return a.date < b.date; });
  return lines;
}

// The names copied in the order of the walk (the numbered ones, then those
// passed over): the order by date jumps through the list, and a million
// names do not fit the caches. Outcome k refers to name k of the copy.
NativeNames InWalkOrder(const NativeNames& entries, const std::vector<DateLine>& lines,
                        const std::vector<std::uint32_t>& passed_over) {
  std::vector<std::uint32_t> walk_order;
  walk_order.reserve(entries.size());
  for (const DateLine& line : lines) walk_order.push_back(line.entry);
  walk_order.insert(walk_order.end(), passed_over.begin(), passed_over.end());
  return entries.Select(walk_order);
}

// The numbered files' new names, part by part; the text is made only for a
// name that must be refused.
class DatePlan final : public internal::WalkedCommand {
 public:
  DatePlan(const NativeNames& dated, const std::vector<DateLine>& lines, const Text& NameS,
           const std::vector<FileIdentity>* identities, Outcomes& outcomes,
           RenameByDateResult& result)
      : dated_(dated),
        lines_(lines),
        names_(NameS, lines.size()),
        identities_(identities),
        outcomes_(outcomes),
        result_(result) {}

  void Plan(std::size_t begin, std::size_t end) override {
    for (std::size_t k = begin; k < end; ++k) PlanOne(k);
    part_begin_ = begin;
    if (identities_ != nullptr) {
      GatherIdentities(lines_, begin, end, *identities_, identities_of_part_);
    }
  }

  FileIdentity IdentityOf(std::size_t k) const override {
    return identities_ != nullptr ? identities_of_part_[k - part_begin_] : FileIdentity{};
  }

  // One file listed twice has one date: its entries follow each other.
  void Settle(std::size_t k) override {
    OutcomeRecord& record = internal::OutcomesFiller::Record(outcomes_, k);
    if (record.kind != OutcomeKind::kFailed && internal::FollowsItsFileAway(outcomes_, k)) {
      internal::RefuseAsGone(record);
    }
  }

  void Handled(std::size_t k) override {
    if (outcomes_.Record(k).kind == OutcomeKind::kFailed) ++result_.failed;
  }

 private:
  void PlanOne(std::size_t k) {
    internal::OutcomesFiller::Record(outcomes_, k).entry = static_cast<std::uint32_t>(k);
    names_.Make(dated_.Native(k), k + 1, native_);
    // A file that already bears its number keeps it without asking the
    // disk; that is no refusal.
    if (internal::NameNewIfItFits(outcomes_, k, native_)) return;
    internal::NameNewOrRefuse(outcomes_, k, names_.MakeText(dated_[k], k + 1), native_);
  }

  const NativeNames& dated_;
  const std::vector<DateLine>& lines_;
  const internal::DateNames names_;
  const std::vector<FileIdentity>* identities_;
  Outcomes& outcomes_;
  RenameByDateResult& result_;
  std::size_t part_begin_ = 0;
  std::vector<FileIdentity> identities_of_part_;
  NativeString native_;
};

// kind_of_entry: what became of each entry, by its index in `entries`.
void RenameAllByDate(const NativeNames& entries, const Text& NameS, const Text& OwnExeName,
                     FileSystem& files, const PassHooks& hooks, RenameByDateResult& result,
                     std::vector<OutcomeKind>& kind_of_entry) {
  std::vector<std::uint32_t> passed_over;
  const std::vector<DateLine> lines = DateLines(entries, ToNative(OwnExeName), files, passed_over);
  const std::size_t N = lines.size();
  const NativeNames dated = InWalkOrder(entries, lines, passed_over);
  Outcomes& outcomes = result.outcomes;
  outcomes = Outcomes(dated);
  internal::PrepareOutcomes(outcomes, entries.size());
  DatePlan plan(dated, lines, NameS, hooks.identities, outcomes, result);
  internal::Walk(outcomes, N, plan, /*plan_ahead=*/false, files, hooks, result.end);
  // What became of each entry handled, once the walk has ended, however it
  // ended: in the walk, each store far away would wait on memory.
  for (std::size_t k = 0; k < std::min(result.end.handled, N); ++k) {
    kind_of_entry[lines[k].entry] = outcomes.Record(k).kind;
  }
  if (result.end.interrupted) return;
  result.numbered = static_cast<int>(N);
  if (result.end.stopped) return;

  for (std::size_t j = 0; j < passed_over.size(); ++j) {
    OutcomeRecord& record = internal::OutcomesFiller::Record(outcomes, N + j);
    record.entry = static_cast<std::uint32_t>(N + j);
    record.kind = OutcomeKind::kSkipped;
    internal::ReportOutcome(hooks, outcomes, N + j);
  }
  result.end.handled = entries.size();
}

}  // namespace

bool TakenOrderDiffers(const NativeNames& entries, const Text& OwnExeName, FileSystem& files,
                       const NativeNames* unlisted) {
  const NativeString own_executable = ToNative(OwnExeName);
  const internal::ShotPlan plan = internal::PlanShots(entries, unlisted, own_executable, files);
  std::vector<std::uint32_t> shot_of_entry(entries.size(), 0);
  for (const internal::PhotoFile& file : plan.numbered) {
    if (file.pool < entries.size()) shot_of_entry[file.pool] = file.detail.shot;
  }
  // In the order of the file times, the shots' numbers must not go back.
  std::vector<std::uint32_t> passed_over;
  std::uint32_t latest = 0;
  for (const DateLine& line : DateLines(entries, own_executable, files, passed_over)) {
    const std::uint32_t shot = shot_of_entry[line.entry];
    if (shot == 0) continue;
    if (shot < latest) return true;
    latest = shot;
  }
  return false;
}

JournalHeader RenameByDateHeader(const Text& directory, const FileIdentity& directory_identity,
                                 const Text& NameS, const Text& mask, bool photos) {
  JournalHeader header;
  header.directory = directory;
  header.directory_identity = directory_identity;
  header.command = JournalCommand::kRenameByDate;
  header.NameS = NameS;
  header.mask = mask;
  header.photos = photos;
  return header;
}

RenameByDateResult RunRenameByDate(const NativeNames& entries, const Text& NameS,
                                   const Text& OwnExeName, FileSystem& files,
                                   const Progress& progress) {
  PassHooks hooks;
  hooks.progress = progress;
  return RunRenameByDate(entries, NameS, OwnExeName, files, hooks);
}

RenameByDateResult RunRenameByDate(const NativeNames& entries, const Text& NameS,
                                   const Text& OwnExeName, FileSystem& files,
                                   const PassHooks& hooks, const PhotoMode& photos) {
  if (!photos.on) return RunRenameByDate(entries, NameS, OwnExeName, files, hooks);
  RenameByDateResult result;
  try {
    internal::RenamePhotosByDate(entries, NameS, OwnExeName, files, hooks, photos, result);
  } catch (...) {
    result.end.interrupted = std::current_exception();
  }
  if (result.end.stopped || result.end.interrupted) {
    internal::OutcomesFiller::Truncate(result.outcomes, result.end.handled);
    result.photos.resize(std::min(result.photos.size(), result.outcomes.size()));
  }
  return result;
}

RenameByDateResult RunRenameByDate(const NativeNames& entries, const Text& NameS,
                                   const Text& OwnExeName, FileSystem& files,
                                   const PassHooks& hooks) {
  RenameByDateResult result;
  result.outcomes = Outcomes(entries);
  std::vector<OutcomeKind> kind_of_entry;
  try {
    kind_of_entry.assign(entries.size(), OutcomeKind::kSkipped);
    RenameAllByDate(entries, NameS, OwnExeName, files, hooks, result, kind_of_entry);
  } catch (...) {
    result.end.interrupted = std::current_exception();
  }
  // When stopped, the outcomes are those of the numbered files handled.
  if (result.end.stopped || result.end.interrupted) {
    internal::OutcomesFiller::Truncate(result.outcomes, result.end.handled);
  }
  // Equal entries stand next to each other in list order.
  for (std::size_t i = 0; i < kind_of_entry.size();) {
    std::size_t end = i + 1;
    while (end < entries.size() && entries.Native(end) == entries.Native(i)) ++end;
    bool numbered = false, renamed = false, failed = false;
    for (std::size_t j = i; j < end; ++j) {
      numbered |= kind_of_entry[j] != OutcomeKind::kSkipped;
      renamed |= kind_of_entry[j] == OutcomeKind::kRenamed;
      failed |= kind_of_entry[j] == OutcomeKind::kFailed;
    }
    if (numbered) ++result.files;
    if (failed && !renamed) ++result.files_kept;
    i = end;
  }
  return result;
}

}  // namespace tramsel
