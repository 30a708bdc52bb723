// SPDX-License-Identifier: GPL-3.0-or-later
// The words for what a rename command did with each entry, and the line of
// counts that closes a report: tramsel-cli writes them, and the window's
// preview shows the very same words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rename/outcome.h"

namespace tramsel {

enum class Status {
  kRenamed,
  kUnchanged,
  kSkipped,
  kFailed,
  kPlanned,   // dry run: the rename would succeed
  kConflict,  // dry run: the rename would fail
};

Status StatusOf(const OutcomeRecord& outcome, bool dry_run);
// The JSON word: "renamed", "unchanged", ...
std::string_view StatusName(Status status);
// Why the file system refused, in Czech; empty when it did not.
std::string ErrorText(const OutcomeRecord& outcome);

// What a line says in brackets after the names, without them: "beze
// změny", "konflikt: soubor s tímto názvem už existuje", ...; empty for a
// rename made or planned, whose line says nothing more.
std::string StatusText(const OutcomeRecord& outcome, bool dry_run);
// Whether a line shows the new name: not for an entry left as it is.
bool ShowsNewName(const OutcomeRecord& outcome, bool dry_run);

// The warning of a pass whose text before Front/Back holds one of the nine
// characters that file names cannot hold, without a newline.
std::string ForbiddenCharactersWarning();

struct Counts {
  int renamed = 0;  // or planned, in a dry run
  int unchanged = 0;
  int failed = 0;  // or conflicts, in a dry run
  int skipped = 0;
};

Counts CountOutcomes(const Outcomes& outcomes);
Counts CountOutcomes(const std::vector<Outcome>& outcomes);
// The closing line.
std::string Summary(const Counts& counts, bool dry_run);
// The closing line of an undo: files renamed back, files left alone
// (failed), files the pass had never renamed (skipped), and files an
// earlier undo brought back.
std::string UndoSummary(const Counts& counts, bool dry_run, std::size_t earlier = 0);

}  // namespace tramsel
