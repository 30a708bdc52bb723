// The steps behind RunRenamePass and RunRenameByDate, for those two and the
// core's tests.
#pragma once

#include <cstddef>
#include <exception>
#include <vector>

#include "rename/controls.h"
#include "rename/file_system.h"
#include "rename/outcome.h"
#include "rename/rename_pass.h"
#include "rename/text.h"

namespace tramsel {

// Asks the file system for the rename that an outcome plans (old to new
// name) and records the answer: kRenamed, or kFailed with the refusal.
void CarryOutRename(Outcome& outcome, FileSystem& files);
void CarryOutRename(Outcomes& outcomes, std::size_t i, FileSystem& files);

// Gives outcome i the new name `new_name` (into `chunk` of the new names):
// kUnchanged when the file system would see the old name, kPlanned, or,
// for a name that no file system takes (too long), kFailed without a system
// call, its new name cut short.
void NameNewOrRefuse(Outcomes& outcomes, std::size_t i, std::size_t chunk, Text new_name,
                     NativeString& native);
// The same for a name already in the file system's form, when a directory
// entry can hold it; false (and nothing recorded) when it cannot.
bool NameNewIfItFits(Outcomes& outcomes, std::size_t i, std::size_t chunk, NativeView native);
// For an entry whose file an earlier entry of the same name has renamed.
void RefuseAsGone(OutcomeRecord& record);
// Whether the outcome's file no longer bears its old name.
bool MovedAway(const OutcomeRecord& record);

// The walk of the rename pass: one outcome per entry handled, in list order.
// An exception (from the pipeline, the file system, a hook, or memory
// running out) ends the walk: the outcomes are those of the entries handled
// before it, and the exception goes to end.interrupted (the first form
// throws it again).
Outcomes WalkRenamePass(const NativeNames& entries, const ControlValues& controls,
                        const Text& OwnExeName, FileSystem& files, const Progress& progress = {});
Outcomes WalkRenamePass(const NativeNames& entries, const ControlValues& controls,
                        const Text& OwnExeName, FileSystem& files, const PassHooks& hooks,
                        PassEnd& end);

// Hands outcome i to the hook that wants it.
inline void ReportOutcome(const PassHooks& hooks, const Outcomes& outcomes, std::size_t i) {
  if (hooks.outcome_at) {
    hooks.outcome_at(outcomes, i);
  } else if (hooks.outcome) {
    hooks.outcome(outcomes[i]);
  }
}

// Whether a command should stop before its next rename.
inline bool StopRequested(const PassHooks& hooks) {
  return hooks.stop != nullptr && hooks.stop->load(std::memory_order_relaxed);
}

}  // namespace tramsel
