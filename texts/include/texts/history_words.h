// SPDX-License-Identifier: GPL-3.0-or-later
// The window's history in the window's own words: a pass described by the
// form's field names and values, what it renamed, its state, and what
// became of each of its renames. tramsel-cli --history keeps its own lines
// (history_text.h).
#pragma once

#include <cstddef>
#include <string>

#include "rename/journal.h"

namespace tramsel {

// "Co nahradit „IMG_“ → „Dovolená_“, Velikost písma „vše malé“",
// "Dle vzniku „Name“"; an undo: "Vrácení přepisu " and `undone`, the time
// of the pass it took back (its id when that pass is gone).
std::string PassDescription(const JournalHeader& header, const std::string& undone = {});
// "3", "3, odmítnuto: 1"; an undo's: "3, nelze vrátit: 1".
std::string RenamedCount(const JournalEntry& entry);
// "hotovo", "vráceno", "vráceno zčásti (2 z 5)", "zastaveno po 4 z 6", ...
std::string PassState(const JournalEntry& entry);

// What became of record `index` of `journal`: "přejmenováno", "vráceno",
// "nepožádáno (průchod se zastavil)", ...; for an undo's records
// "přejmenováno zpět"; `failure`, when the pass said the rename was refused
// or failed, says why.
std::string RecordState(const Journal& journal, std::size_t index, const Outcome* failure);
// Why a rename was refused or failed: "selhalo: soubor s tímto názvem už
// existuje", ...
std::string FailureState(const Outcome& failure);

}  // namespace tramsel
