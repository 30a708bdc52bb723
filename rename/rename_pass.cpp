// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/rename_pass.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/command_steps.h"
#include "internal/platform.h"
#include "internal/rename_walk.h"
#include "rename/control_table.h"
#include "rename/pipeline.h"

namespace tramsel {

// What goes with numbering stays.
void ApplySeriesReset(ControlValues& controls) {
  for (const Control& control : kControls) {
    if (control.emptied_by_series) Empty(control, controls);
  }
}

bool NeedsForbiddenCharacterWarning(const Text& text) {
  for (const char c : std::string_view(kForbiddenNameCharacters)) {
    if (TextFind(Text(1, static_cast<char32_t>(c)), text) > 0) return true;
  }
  return false;
}

namespace {

// Typed texts of any length must not fill the memory: a name that must
// stay longer than an entry holds whatever the steps do is refused before it
// is made; `shown` gets the beginning of step 1's result.
bool MustBeTooLong(const Text& OldName, const ControlValues& controls, Text& shown) {
  // Characters are at least a byte.
  return AlwaysLongerThan(OldName, controls, static_cast<std::int64_t>(internal::kLongestName),
                          shown);
}

// New names in list order: the series counter goes on from part to part.
// Names are decoded only for a pipeline that can change them, and compared
// as the file system will see them.
class PassPlan final : public internal::WalkedCommand {
 public:
  PassPlan(const NativeNames& entries, const ControlValues& controls, const Text& OwnExeName,
           const std::vector<FileIdentity>* identities, Outcomes& outcomes)
      : entries_(entries),
        controls_(controls),
        own_executable_(ToNative(OwnExeName)),
        identities_(identities),
        outcomes_(outcomes),
        edits_(AnyStepOn(controls)) {
    // A list longer than a 32-bit count cannot be shown; the width is then
    // that of the largest count.
    constexpr auto kLargestCount = std::numeric_limits<std::int32_t>::max();
    series_.entry_count = entries.size() > static_cast<std::size_t>(kLargestCount)
                              ? kLargestCount
                              : static_cast<std::int32_t>(entries.size());
  }

  void Plan(std::size_t begin, std::size_t end) override {
    for (std::size_t i = begin; i < end; ++i) {
      const NativeView old_name = entries_.Native(i);
      OutcomeRecord& record = internal::OutcomesFiller::Record(outcomes_, i);
      record.entry = static_cast<std::uint32_t>(i);
      if (old_name == own_executable_) {
        record.kind = OutcomeKind::kSkipped;
        continue;
      }
      record.kind = OutcomeKind::kUnchanged;
      if (!edits_) continue;
      const Text OldName = FromNative(old_name);
      Text shown;
      if (MustBeTooLong(OldName, controls_, shown)) {
        internal::NameNewOrRefuse(outcomes_, i, std::move(shown), native_);
        continue;
      }
      internal::NameNewOrRefuse(outcomes_, i, RunPipeline(OldName, controls_, series_), native_);
    }
  }

  FileIdentity IdentityOf(std::size_t i) const override {
    return identities_ != nullptr ? (*identities_)[i] : FileIdentity{};
  }

  void Settle(std::size_t i) override {
    OutcomeRecord& record = internal::OutcomesFiller::Record(outcomes_, i);
    if (record.kind != OutcomeKind::kSkipped && internal::FollowsItsFileAway(outcomes_, i)) {
      internal::RefuseAsGone(record);
    }
  }

 private:
  const NativeNames& entries_;
  const ControlValues& controls_;
  const NativeString own_executable_;
  const std::vector<FileIdentity>* identities_;
  Outcomes& outcomes_;
  const bool edits_;
  SeriesContext series_;
  NativeString native_;
};

}  // namespace

namespace internal {

Outcomes WalkRenamePass(const NativeNames& entries, const ControlValues& controls,
                        const Text& OwnExeName, FileSystem& files, const Progress& progress) {
  PassHooks hooks;
  hooks.progress = progress;
  PassEnd end;
  Outcomes outcomes = WalkRenamePass(entries, controls, OwnExeName, files, hooks, end);
  if (end.interrupted) std::rethrow_exception(end.interrupted);
  return outcomes;
}

Outcomes WalkRenamePass(const NativeNames& entries, const ControlValues& controls,
                        const Text& OwnExeName, FileSystem& files, const PassHooks& hooks,
                        PassEnd& end) {
  Outcomes outcomes(entries);
  try {
    PrepareOutcomes(outcomes, entries.size());
    PassPlan plan(entries, controls, OwnExeName, hooks.identities, outcomes);
    // A long list's names are planned ahead, on a thread of their own.
    Walk(outcomes, entries.size(), plan, /*plan_ahead=*/true, files, hooks, end);
  } catch (...) {
    end.interrupted = std::current_exception();
  }
  // What was not handled did not happen.
  OutcomesFiller::Truncate(outcomes, end.handled);
  return outcomes;
}

void SetUpPass(ControlValues& controls, bool& series_reset, bool& warning) {
  // Only informs: the text goes into step 2 as it stands.
  warning = PassWarnsOfForbiddenCharacters(controls);
  series_reset = IsSeriesPass(controls);
  if (series_reset) ApplySeriesReset(controls);
}

PassTally TallyOf(const Outcomes& outcomes, std::size_t total, const PassEnd& end) {
  PassTally tally{outcomes.size(), total, 0, 0, end.stopped || static_cast<bool>(end.interrupted)};
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    tally.renamed += outcomes.Record(i).kind == OutcomeKind::kRenamed;
    tally.failed += outcomes.Record(i).kind == OutcomeKind::kFailed;
  }
  return tally;
}

std::vector<Outcome> FailedOutcomes(const Outcomes& outcomes) {
  std::vector<Outcome> failures;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    if (outcomes.Record(i).kind == OutcomeKind::kFailed) failures.push_back(outcomes[i]);
  }
  return failures;
}

}  // namespace internal

JournalHeader RenamePassHeader(const Text& directory, const FileIdentity& directory_identity,
                               ControlValues controls, const Text& mask) {
  JournalHeader header;
  header.directory = directory;
  header.directory_identity = directory_identity;
  header.command = JournalCommand::kRenamePass;
  header.controls = std::move(controls);
  header.mask = mask;
  return header;
}

RenamePassResult RunRenamePass(const NativeNames& entries, ControlValues& controls,
                               const Text& OwnExeName, FileSystem& files,
                               const Progress& progress) {
  PassHooks hooks;
  hooks.progress = progress;
  return RunRenamePass(entries, controls, OwnExeName, files, hooks);
}

RenamePassResult RunRenamePass(const NativeNames& entries, ControlValues& controls,
                               const Text& OwnExeName, FileSystem& files, const PassHooks& hooks) {
  RenamePassResult result;
  if (entries.empty()) return result;
  result.ran = true;
  internal::SetUpPass(controls, result.series_reset, result.warning);
  result.outcomes =
      internal::WalkRenamePass(entries, controls, OwnExeName, files, hooks, result.end);
  return result;
}

}  // namespace tramsel
