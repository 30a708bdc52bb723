// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of a pass made in the window. When it cannot be written, the
// window asks before it renames without one.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "rename/journal.h"
#include "rename/outcome.h"
#include "rename/rename_pass.h"

namespace tramsel {

class FileList;

struct WindowJournal {
  std::unique_ptr<JournalWriter> writer;  // null when it cannot be written
  QString problem;                        // then: where, and why, in Czech
};

// For a pass over `list`, whose directory is the current one.
WindowJournal OpenWindowJournal(const FileList& list, JournalHeader header);

// Why a command stopped when its journal could take no more, in the words
// tramsel-cli uses: "záznam pro vrácení „…“ nelze dál zapisovat: …;
// přejmenování se zastavilo" (or, for an undo, "vracení se zastavilo").
std::string JournalStopReason(const JournalWriter& journal, bool undo);

// Writes how the pass ended; a failure goes to standard error, the renames
// are done.
void FinishWindowJournal(JournalWriter* journal, const Outcomes& outcomes, const PassEnd& end,
                         std::size_t total);
// The same for a command that counts for itself (an undo).
void FinishWindowJournal(JournalWriter* journal, const PassTally& tally,
                         const std::vector<Outcome>& failures, const PassEnd& end, bool undo);

}  // namespace tramsel
