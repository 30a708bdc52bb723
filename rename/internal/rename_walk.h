// The steps behind RunRenamePass and RunRenameByDate, for those two and the
// core's tests.
#pragma once

#include <vector>

#include "rename/controls.h"
#include "rename/file_system.h"
#include "rename/outcome.h"
#include "rename/rename_pass.h"
#include "rename/text.h"

namespace tramsel {

// Asks the file system for the rename that `outcome` plans (old to new name)
// and records the answer: kRenamed, or kFailed with the refusal.
void CarryOutRename(Outcome& outcome, FileSystem& files);

// The walk of the rename pass: one outcome per entry, in list order.
std::vector<Outcome> WalkRenamePass(const std::vector<Text>& entries, const ControlValues& controls,
                                    const Text& OwnExeName, FileSystem& files,
                                    const Progress& progress = {});

}  // namespace tramsel
