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
std::vector<Outcome> WalkRenamePass(const std::vector<Text>& entries, const ControlValues& controls,
                                    const Text& OwnExeName, FileSystem& files,
                                    const PassHooks& hooks, PassEnd& end);

// Whether a command should stop before its next rename.
inline bool StopRequested(const PassHooks& hooks) {
  return hooks.stop != nullptr && hooks.stop->load(std::memory_order_relaxed);
}

}  // namespace tramsel
