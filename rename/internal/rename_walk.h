// SPDX-License-Identifier: GPL-3.0-or-later
// The one walk under the rename pass, the rename by date and the undo: part
// by part, plan the part, record it in the journal, then rename each entry
// and report it. What differs between the commands is how a part is planned
// (WalkedCommand); the order of effects is the walk's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "internal/tuning.h"
#include "rename/controls.h"
#include "rename/file_identity.h"
#include "rename/file_system.h"
#include "rename/outcome.h"
#include "rename/rename_pass.h"
#include "rename/text.h"

namespace tramsel::internal {

// What a command brings to the walk.
class WalkedCommand {
 public:
  // Gives outcomes [begin, end) (one part, or the end of the list) their
  // kinds and new names. Parts come in order; in a large rename pass they
  // are planned on another thread, ahead of the renames.
  virtual void Plan(std::size_t begin, std::size_t end) = 0;
  // The identity that the journal records for outcome i of the part just
  // planned (may run where Plan ran).
  virtual FileIdentity IdentityOf(std::size_t i) const = 0;
  // The last outcome that Settle(i) may rename: the walk records the parts
  // up to it in the journal first, and does not stop before it.
  virtual std::size_t Reach(std::size_t i) const { return i; }
  // Last word on outcome i before it is renamed.
  virtual void Settle(std::size_t i) { (void)i; }
  // Outcome i is final.
  virtual void Handled(std::size_t i) { (void)i; }

 protected:
  ~WalkedCommand() = default;
};

// Walks the `count` outcomes of `outcomes`, which the command fills: for
// each part its plan and its block of the journal, then each entry's rename
// and its report to the hooks. Stops before the next rename when asked to
// or when the journal fails. An exception (from the command, the file
// system, a hook, or memory running out) ends the walk too, and goes to
// end.interrupted; end.handled counts the entries handled before the end.
// With `plan_ahead`, a long list's parts are planned on a second thread.
void Walk(Outcomes& outcomes, std::size_t count, WalkedCommand& command, bool plan_ahead,
          FileSystem& files, const PassHooks& hooks, PassEnd& end);

// The filling side of Outcomes, for the commands: `count` records and
// `chunks` buffers of new names, all made at once, so that one thread can
// fill a chunk while another reads the records before it.
struct OutcomesFiller {
  static void Prepare(Outcomes& outcomes, std::size_t count, std::size_t chunks) {
    outcomes.Prepare(count, chunks);
  }
  static OutcomeRecord& Record(Outcomes& outcomes, std::size_t i) { return outcomes.records_[i]; }
  static void SetNewName(Outcomes& outcomes, std::size_t i, std::size_t chunk, NativeView name) {
    outcomes.SetNewName(i, chunk, name);
  }
  // Keeps the first `count` records (a command that ended early).
  static void Truncate(Outcomes& outcomes, std::size_t count) {
    outcomes.records_.resize(std::min(count, outcomes.records_.size()));
  }
};

// Room for `count` outcomes, whose new names lie in one chunk a part.
void PrepareOutcomes(Outcomes& outcomes, std::size_t count);
// Outcome i's new name, whatever its kind, in the chunk of its part.
void SetNewName(Outcomes& outcomes, std::size_t i, NativeView native);

// Asks the file system for the rename that outcome i plans (old to new
// name) and records the answer: kRenamed, or kFailed with the refusal.
void CarryOutRename(Outcomes& outcomes, std::size_t i, FileSystem& files);
// Gives outcome i the new name `new_name`: kUnchanged when the file system
// would see the old name, kPlanned, or, for a name that no file system
// takes (too long), kFailed without a system call, its new name cut short.
void NameNewOrRefuse(Outcomes& outcomes, std::size_t i, Text new_name, NativeString& native);
// The same for a name already in the file system's form, when a directory
// entry can hold it; false (and nothing recorded) when it cannot.
bool NameNewIfItFits(Outcomes& outcomes, std::size_t i, NativeView native);
// Equal entries (a name that two patterns of the mask list) stand side by
// side: once one has moved the file, the next finds it gone, and no system
// call is needed to know it. True when outcome i is such an entry.
bool FollowsItsFileAway(const Outcomes& outcomes, std::size_t i);
// For an entry whose file an earlier entry of the same name has renamed.
void RefuseAsGone(OutcomeRecord& record);

// The walk of the rename pass: one outcome per entry handled, in list order.
// The first form throws again what ended the walk.
Outcomes WalkRenamePass(const NativeNames& entries, const ControlValues& controls,
                        const Text& OwnExeName, FileSystem& files, const Progress& progress = {});
Outcomes WalkRenamePass(const NativeNames& entries, const ControlValues& controls,
                        const Text& OwnExeName, FileSystem& files, const PassHooks& hooks,
                        PassEnd& end);

}  // namespace tramsel::internal
