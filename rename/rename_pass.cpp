#include "rename/rename_pass.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "rename/pipeline.h"

namespace tramsel {

bool IsSeriesPass(const ControlValues& controls) { return !controls.ZapisRadu.empty(); }

// LabeledEdit3, LabeledEdit7, LabeledEdit8, ZamenABFrontBack and ZapisRadu
// stay: they go with numbering.
void ApplySeriesReset(ControlValues& controls) {
  controls.CoNahradit.clear();
  controls.CimNahradit.clear();
  controls.CoPredFrontBack.clear();
  controls.RadioGroup1 = 0;
  controls.LabeledEdit1.clear();
  controls.LabeledEdit2.clear();
  controls.LabeledEdit4.clear();
  controls.LabeledEdit5.clear();
}

bool NeedsForbiddenCharacterWarning(const Text& CoPredFrontBack) {
  for (const char c : std::string_view(kForbiddenNameCharacters)) {
    if (TextFind(Text(1, static_cast<char32_t>(c)), CoPredFrontBack) > 0) return true;
  }
  return false;
}

std::vector<Outcome> WalkRenamePass(const std::vector<Text>& entries, const ControlValues& controls,
                                    const Text& OwnExeName, FileSystem& files,
                                    const Progress& progress) {
  std::vector<Outcome> outcomes;
  outcomes.reserve(entries.size());
  SeriesContext series;
  // A list longer than a 32-bit count cannot be shown; the width is then
  // that of the largest count.
  constexpr auto kLargestCount = std::numeric_limits<std::int32_t>::max();
  series.entry_count = entries.size() > static_cast<std::size_t>(kLargestCount)
                           ? kLargestCount
                           : static_cast<std::int32_t>(entries.size());
  for (const Text& OldName : entries) {
    Outcome outcome;
    outcome.old_name = OldName;
    if (OldName == OwnExeName) {
      outcome.new_name = OldName;
      outcome.kind = OutcomeKind::kSkipped;
    } else {
      outcome.new_name = RunPipeline(OldName, controls, series);
      // Asking the disk to rename a file to its own name changes nothing.
      if (outcome.new_name == OldName) {
        outcome.kind = OutcomeKind::kUnchanged;
      } else {
        const RenameResult result = files.Rename(OldName, outcome.new_name);
        outcome.kind = result.ok() ? OutcomeKind::kRenamed : OutcomeKind::kFailed;
        outcome.error = result.error;
        outcome.code = result.code;
      }
    }
    outcomes.push_back(std::move(outcome));
    if (progress) progress(outcomes.size(), entries.size());
  }
  return outcomes;
}

RenamePassResult RunRenamePass(const std::vector<Text>& entries, ControlValues& controls,
                               const Text& OwnExeName, FileSystem& files,
                               const Progress& progress) {
  RenamePassResult result;
  if (entries.empty()) return result;
  result.ran = true;
  if (IsSeriesPass(controls)) {
    ApplySeriesReset(controls);
    result.series_reset = true;
  }
  // Only informs: the text goes into step 2 as it stands.
  result.warning = NeedsForbiddenCharacterWarning(controls.CoPredFrontBack);
  result.outcomes = WalkRenamePass(entries, controls, OwnExeName, files, progress);
  return result;
}

}  // namespace tramsel
