// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/outcome_text.h"

#include "rename/rename_pass.h"
#include "texts/system_error_text.h"

namespace tramsel {

// Turns the outcome of each entry into a status, a Czech reason and the closing counts. StatusOf
// folds the kind and the dry-run flag into one Status, which StatusText and ShowsNewName then
// switch on, so the words and the shown name agree. ErrorText picks the reason from the refusal
// and falls back on the system error. Counting looks at the kind alone, so Summary and UndoSummary
// take the dry-run flag themselves to word the same figures. No state is kept between calls.
Status StatusOf(const OutcomeRecord& outcome, bool dry_run) {
  switch (outcome.kind) {
    case OutcomeKind::kPlanned:
      return Status::kPlanned;
    case OutcomeKind::kRenamed:
      return dry_run ? Status::kPlanned : Status::kRenamed;
    case OutcomeKind::kUnchanged:
      return Status::kUnchanged;
    case OutcomeKind::kSkipped:
      return Status::kSkipped;
    // Leaves the switch for the return below, which turns a refusal into a conflict in a dry run.
    // A kind outside the enum ends there too.
    case OutcomeKind::kFailed:
      break;
  }
  return dry_run ? Status::kConflict : Status::kFailed;
}

std::string_view StatusName(Status status) {
  switch (status) {
    case Status::kRenamed:
      return "renamed";
    case Status::kUnchanged:
      return "unchanged";
    case Status::kSkipped:
      return "skipped";
    case Status::kFailed:
      return "failed";
    case Status::kPlanned:
      return "planned";
    case Status::kConflict:
      return "conflict";
  }
  // Reached only by a value outside the enum, as each case above returns.
  return "failed";
}

std::string ErrorText(const OutcomeRecord& outcome) {
  // kNotRenamed has two wordings: on a skipped entry it means that the pass had not renamed the
  // file, on a failed one (below) that the file still bears its original name. This test has to
  // precede the next, which would return nothing for a skipped entry.
  if (outcome.kind == OutcomeKind::kSkipped && outcome.refusal == Refusal::kNotRenamed)
    return "průchod jej nepřejmenoval";
  // The empty text is what AppendJsonObject writes as null.
  if (outcome.kind != OutcomeKind::kFailed) return {};
  // A Windows rule words a refused name better than its kind of refusal.
  if (IsWindowsNameError(outcome.SystemError())) return SystemErrorText(outcome.SystemError());
  switch (outcome.refusal) {
    case Refusal::kNotTheSameFile:
      return "pod tímto názvem je teď jiný soubor";
    case Refusal::kNotRenamed:
      return "soubor má stále původní název";
    case Refusal::kTargetExists:
      return "soubor s tímto názvem už existuje";
    case Refusal::kUnacceptableName:
      return "nepřípustný název souboru";
    case Refusal::kSourceMissing:
      return "soubor už neexistuje";
    case Refusal::kRenamedAgain:
      return "novější průchod jej přejmenoval znovu";
    case Refusal::kStickyDirectory:
      return "soubor patří jinému uživateli a adresář má bit sticky (přejmenovat jej smí jen "
             "vlastník)";
    case Refusal::kShotKept:
      return "jiný soubor téhož snímku přejmenovat nešlo, snímek zůstal celý";
    case Refusal::kNone:
    case Refusal::kOther:
      break;
  }
  // kNone and kOther carry no words, so the error code speaks. For a zero code SystemErrorText
  // still gives a general phrase, so a failed entry does not end up without a reason.
  return SystemErrorText(outcome.SystemError());
}

std::string StatusText(const OutcomeRecord& outcome, bool dry_run) {
  switch (const Status status = StatusOf(outcome, dry_run)) {
    case Status::kRenamed:
    case Status::kPlanned:
      return {};
    case Status::kUnchanged:
      return "beze změny";
    case Status::kSkipped:
      // For a skipped entry ErrorText has words only for kNotRenamed; with other refusals it is
      // empty, hence the fixed phrase below.
      if (outcome.refusal == Refusal::kNotRenamed) return "vynecháno: " + ErrorText(outcome);
      return "vynecháno: vlastní program";
    case Status::kFailed:
    case Status::kConflict:
      // The same refusal serves both runs: kTargetExists reads "konflikt: soubor s tímto názvem už
      // existuje" in a dry run and begins "selhalo: " in a real one.
      return (status == Status::kFailed ? "selhalo: " : "konflikt: ") + ErrorText(outcome);
  }
  return {};
}

bool ShowsNewName(const OutcomeRecord& outcome, bool dry_run) {
  switch (StatusOf(outcome, dry_run)) {
    case Status::kUnchanged:
      return false;
    case Status::kSkipped:
      return outcome.refusal == Refusal::kNotRenamed;
    // Failed and conflicting entries land here too: their line shows the name that was refused.
    default:
      return true;
  }
}

std::string ForbiddenCharactersWarning() {
  return std::string("V názvu souboru nesmí být žádný z těchto znaků: ") + kForbiddenNameCharacters;
}

namespace {

// Shared by both CountOutcomes overloads, so that a list of records and a list of texts are
// counted alike.
void Count(OutcomeKind kind, Counts& counts) {
  switch (kind) {
    case OutcomeKind::kPlanned:  // the pass returns none: each is answered
      break;
    case OutcomeKind::kRenamed:
      ++counts.renamed;
      break;
    case OutcomeKind::kUnchanged:
      ++counts.unchanged;
      break;
    case OutcomeKind::kSkipped:
      ++counts.skipped;
      break;
    case OutcomeKind::kFailed:
      ++counts.failed;
      break;
  }
}

}  // namespace

Counts CountOutcomes(const Outcomes& outcomes) {
  Counts counts;
  for (std::size_t i = 0; i < outcomes.size(); ++i) Count(outcomes.Record(i).kind, counts);
  return counts;
}

Counts CountOutcomes(const std::vector<Outcome>& outcomes) {
  Counts counts;
  for (const Outcome& outcome : outcomes) Count(outcome.kind, counts);
  return counts;
}

std::string Summary(const Counts& counts, bool dry_run) {
  std::string line;
  if (dry_run) {
    line = "Zkušební běh, nic nebylo přejmenováno. Bylo by přejmenováno: " +
           std::to_string(counts.renamed) + ", beze změny: " + std::to_string(counts.unchanged) +
           ", konflikty: " + std::to_string(counts.failed);
  } else {
    line = "Přejmenováno: " + std::to_string(counts.renamed) +
           ", beze změny: " + std::to_string(counts.unchanged) +
           ", selhalo: " + std::to_string(counts.failed);
  }
  // Skipped entries are mentioned only when there are some: 3 renamed and 1 unchanged give
  // "Přejmenováno: 3, beze změny: 1, selhalo: 0."
  if (counts.skipped > 0) {
    line += ", vynecháno: " + std::to_string(counts.skipped);
  }
  return line + ".";
}

std::string UndoSummary(const Counts& counts, bool dry_run, std::size_t earlier) {
  // Three figures appear even when zero; the unchanged count is not reported. With 5 renamed, 1
  // failed, none skipped and 2 earlier, the tail is "5, nelze vrátit: 1, průchod nepřejmenoval: 0,
  // vráceno už dříve: 2."
  std::string figures = std::to_string(counts.renamed) +
                        ", nelze vrátit: " + std::to_string(counts.failed) +
                        ", průchod nepřejmenoval: " + std::to_string(counts.skipped);
  if (earlier > 0) figures += ", vráceno už dříve: " + std::to_string(earlier);
  figures += ".";
  if (dry_run) {
    return "Zkušební běh, nic nebylo přejmenováno. Bylo by vráceno zpět: " + figures;
  }
  return "Vráceno zpět: " + figures;
}

}  // namespace tramsel
