// SPDX-License-Identifier: GPL-3.0-or-later
// What the runner's two files share: the journal of a command opened and
// finished, the walk carried out where the caller asks, the undo's course.
#pragma once

#include <functional>
#include <memory>
#include <system_error>
#include <vector>

#include "internal/journal_writer.h"
#include "rename/command.h"
#include "rename/journal.h"

namespace tramsel::internal {

void Block(CommandReport& report, CommandProblem problem, const Text& path,
           std::error_code code = {});

// The command's journal for `header` (its directory's identity is filled
// in); false when it cannot be opened and the caller does not go on
// without it (report.blocked says why).
bool OpenCommandJournal(JournalHeader header, const CommandHooks& hooks, CommandReport& report,
                        std::unique_ptr<JournalWriter>& writer);
// Writes how the command ended, after report.end is known.
void FinishCommandJournal(JournalWriter* writer, const PassTally& tally,
                          const std::vector<Outcome>& failures, CommandReport& report);

// Runs `work` through hooks.carry_out; whatever it throws ends the command
// there, in report.end.interrupted.
void CarryOut(const CommandHooks& hooks, CommandReport& report, const std::function<void()>& work);

void RunUndoCommand(const FileList& list, const CommandRequest& request, FileSystem& files,
                    const CommandHooks& hooks, CommandReport& report);

}  // namespace tramsel::internal
