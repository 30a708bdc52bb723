// The steps behind RunRenamePass and RunRenameByDate, for those two and the
// core's tests.
#pragma once

#include <exception>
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

// A new name that no file system takes (too long) fails without a system
// call, with its outcome cut short; true when it was refused.
bool RefuseIfTooLong(Outcome& outcome);
// For an entry whose file an earlier entry of the same name has renamed.
void RefuseAsGone(Outcome& outcome);
// Whether the outcome's file no longer bears its old name.
bool MovedAway(const Outcome& outcome);

// The walk of the rename pass: one outcome per entry handled, in list order.
// An exception (from the pipeline, the file system, a hook, or memory
// running out) ends the walk: the outcomes are those of the entries handled
// before it, and the exception goes to end.interrupted (the first form
// throws it again).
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
