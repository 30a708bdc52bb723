// SPDX-License-Identifier: GPL-3.0-or-later
// The question before an undo from the window: which pass it is, and what
// taking it back would do now, each file it would leave with its reason.
#pragma once

#include <QString>
#include <vector>

#include "rename/journal.h"
#include "rename/outcome.h"

class QMessageBox;
class QWidget;

namespace tramsel {

// The box over `pass` and what its undo would do now (`foreseen`),
// captioned "Tramsel"; "Vrátit" is its default button (Enter), Esc cancels.
// Not shown yet.
QMessageBox* MakeUndoQuestion(QWidget* parent, const JournalEntry& pass, const Outcomes& foreseen);

// Shows it and waits: true when the user chose "Vrátit".
bool AskToUndo(QWidget* parent, const JournalEntry& pass, const Outcomes& foreseen);

// Each file an undo leaves (or, for its dry run, would leave) as it is, a
// line each with its reason, in the words of tramsel-cli --undo.
QString LeftFiles(const std::vector<Outcome>& outcomes, bool dry_run);

// The text of the "Vrátit" button, for those who look for it.
QString UndoButtonText();

}  // namespace tramsel
