#include "rename/rename_by_date.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "internal/rename_walk.h"
#include "rename/pipeline.h"

namespace tramsel {

namespace {

struct DateLine {
  // The packed date-time as an unsigned number is in time order: 2044 and
  // later come last, a file without a date (0) first.
  std::uint32_t date = 0;
  const Text* name = nullptr;
};

// A dot fourth from the end keeps the last four characters, case and all.
Text ThreeLetterExtension(const Text& OldName) {
  const std::int64_t L = Length(OldName);
  if (TextCopy(OldName, L - 3, 1) != AsciiText(".")) return {};
  return TextCopy(OldName, L - 3, 4);
}

}  // namespace

RenameByDateResult RunRenameByDate(const std::vector<Text>& entries, const Text& NameS,
                                   const Text& OwnExeName, FileSystem& files,
                                   const Progress& progress) {
  PassHooks hooks;
  hooks.progress = progress;
  return RunRenameByDate(entries, NameS, OwnExeName, files, hooks);
}

namespace {

// kind_of_entry: what became of each entry, by its index in `entries`.
void RenameAllByDate(const std::vector<Text>& entries, const Text& NameS, const Text& OwnExeName,
                     FileSystem& files, const PassHooks& hooks, RenameByDateResult& result,
                     std::vector<OutcomeKind>& kind_of_entry) {
  std::vector<DateLine> lines;
  lines.reserve(entries.size());
  std::vector<const Text*> passed_over;
  // Every date is read before the first rename.
  for (const Text& OldName : entries) {
    if (OldName == OwnExeName) {
      passed_over.push_back(&OldName);
      continue;
    }
    std::int32_t date = files.LastWriteDosDateTime(OldName);
    if (date == -1) date = 0;
    lines.push_back({static_cast<std::uint32_t>(date), &OldName});
  }
  // The entries come in list order, and a stable sort keeps it among files
  // of one two-second step.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const DateLine& a, const DateLine& b) { return a.date < b.date; });

  const std::size_t N = lines.size();
  const auto width = static_cast<std::uint8_t>(Length(NumberToText(static_cast<std::int64_t>(N))));
  result.outcomes.resize(N);
  for (std::size_t k = 0; k < N; ++k) {
    const Text& OldName = *lines[k].name;
    Outcome& outcome = result.outcomes[k];
    outcome.old_name = OldName;
    outcome.new_name = NameS;
    outcome.new_name += PadWithZeros(NumberToText(static_cast<std::int64_t>(k + 1)), width);
    outcome.new_name += ThreeLetterExtension(OldName);
    if (RefuseIfTooLong(outcome)) continue;
    // A file that already bears its number keeps it without asking the
    // disk; that is no refusal.
    outcome.kind = outcome.new_name == OldName ? OutcomeKind::kUnchanged : OutcomeKind::kPlanned;
  }
  // The journal gets the plan part by part, each before its first rename.
  constexpr std::size_t kPart = 1024;
  std::vector<PlannedRename> block;
  std::size_t k = 0;
  for (; k < N; ++k) {
    if (StopRequested(hooks)) {
      result.end.stopped = true;
      break;
    }
    if (hooks.journal != nullptr && k % kPart == 0) {
      block.clear();
      for (std::size_t j = k; j < std::min(k + kPart, N); ++j) {
        if (result.outcomes[j].kind != OutcomeKind::kPlanned) continue;
        const auto entry = static_cast<std::size_t>(lines[j].name - entries.data());
        block.push_back(
            {lines[j].name, &result.outcomes[j].new_name,
             hooks.identities != nullptr ? (*hooks.identities)[entry] : FileIdentity{}});
      }
      if (!hooks.journal->Record(block)) {
        result.end.stopped = result.end.journal_failed = true;
        break;
      }
    }
    Outcome& outcome = result.outcomes[k];
    // One file listed twice has one date: its entries follow each other.
    if (k > 0 && outcome.kind != OutcomeKind::kFailed && MovedAway(result.outcomes[k - 1]) &&
        *lines[k].name == *lines[k - 1].name) {
      RefuseAsGone(outcome);
    }
    if (outcome.kind == OutcomeKind::kPlanned) CarryOutRename(outcome, files);
    if (outcome.kind == OutcomeKind::kFailed) ++result.failed;
    result.end.handled = k + 1;
    kind_of_entry[static_cast<std::size_t>(lines[k].name - entries.data())] = outcome.kind;
    if (hooks.outcome) hooks.outcome(outcome);
    if (hooks.progress) hooks.progress(k + 1, N);
  }
  result.numbered = static_cast<int>(N);
  if (result.end.stopped) return;

  for (const Text* OldName : passed_over) {
    Outcome outcome;
    outcome.old_name = *OldName;
    outcome.new_name = *OldName;
    outcome.kind = OutcomeKind::kSkipped;
    if (hooks.outcome) hooks.outcome(outcome);
    result.outcomes.push_back(std::move(outcome));
  }
  result.end.handled = entries.size();
}

}  // namespace

RenameByDateResult RunRenameByDate(const std::vector<Text>& entries, const Text& NameS,
                                   const Text& OwnExeName, FileSystem& files,
                                   const PassHooks& hooks) {
  RenameByDateResult result;
  std::vector<OutcomeKind> kind_of_entry;
  try {
    kind_of_entry.assign(entries.size(), OutcomeKind::kSkipped);
    RenameAllByDate(entries, NameS, OwnExeName, files, hooks, result, kind_of_entry);
  } catch (...) {
    result.end.interrupted = std::current_exception();
  }
  // When stopped, the outcomes are those of the numbered files handled.
  if (result.end.stopped || result.end.interrupted) {
    result.outcomes.resize(std::min(result.end.handled, result.outcomes.size()));
  }
  // Equal entries stand next to each other in list order.
  for (std::size_t i = 0; i < kind_of_entry.size();) {
    std::size_t end = i + 1;
    while (end < entries.size() && entries[end] == entries[i]) ++end;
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
