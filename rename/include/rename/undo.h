// SPDX-License-Identifier: GPL-3.0-or-later
// The undo: a rename pass of its own over the journal of an earlier pass.
// It trusts nothing but identity: it renames a file back only when the file
// under the new name is the very file the pass renamed, never replaces
// another, and reports every file it leaves alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "rename/file_system.h"
#include "rename/journal.h"
#include "rename/outcome.h"
#include "rename/rename_pass.h"

namespace tramsel {

namespace internal {
class NewerPasses;
struct PassHold;
}  // namespace internal

struct UndoResult {
  // One per rename of the pass that is not back yet, from its last:
  // old_name is the name the pass gave, new_name the name the file had
  // before. A file left alone is kFailed (kSourceMissing: no file bears the
  // name now; kNotTheSameFile; kRenamedAgain: see `newer`; kTargetExists:
  // its old name is taken) or, when the pass never renamed it, kSkipped
  // with kNotRenamed.
  Outcomes outcomes;
  std::vector<std::size_t> records;  // the pass's record of each outcome
  std::size_t total = 0;             // renames of the pass that were asked for
  std::size_t earlier = 0;           // of them, back before this undo: no outcome
  // Renames this undo asked for; its journal's tally counts these (renamed
  // and failed), so that an undo of the undo knows which it made.
  std::size_t asked = 0;
  // Each newer pass that renamed files again, with how many, newest first.
  std::vector<std::pair<std::string, std::size_t>> newer;
  PassEnd end;
  // Records of the pass whose files bear their old names again, though the
  // pass renamed them (an undo before was killed, or could not mark them):
  // counted in `earlier`, no outcome, marked back.
  std::vector<std::size_t> found_back;
  // The records marked back in the pass's journal as the undo went, and
  // why it stopped marking, when it did (MarkTakenBack marks the rest).
  std::shared_ptr<internal::RecordSet> marked;  // null: none
  std::error_code mark_error;
  // A real undo (one with `mark_as`) holds the pass's journal from before
  // its first rename until MarkTakenBack, as a running pass holds its own:
  // nothing prunes it meanwhile, and no other undo takes it back. When it
  // cannot be held, nothing is done and hold_error says why
  // (operation_would_block: another undo holds it).
  std::shared_ptr<internal::PassHold> hold;
  std::error_code hold_error;
};

// Names are relative to the current directory: the caller has entered the
// pass's directory. The hooks' identities are not used. An undo that a fault
// ended early (memory ran out) returns what it did, the fault in
// end.interrupted.
// With `mark_as` (the undo's id, or kUndoWithoutJournal), the pass's
// journal is held, and each part's renames back are marked in it once the
// part is done; the undo of an undo marks only at the end.
UndoResult RunUndo(const Journal& pass, FileSystem& files, const PassHooks& hooks = {},
                   internal::NewerPasses* newer = nullptr, const std::string* mark_as = nullptr);

// The journal's header of an undo of the pass `undone_id` in `directory`.
JournalHeader UndoHeader(const Text& directory, const FileIdentity& directory_identity,
                         const std::string& undone_id);
// Marks a pass undone by an undo that kept no journal of its own.
inline constexpr char kUndoWithoutJournal[] = "00000000";

enum class UndoChoice {
  kFound,
  kNothing,         // no pass of this directory is left to take back
  kUnknownId,       // no pass of this directory has that id
  kAmbiguousId,     // more than one begins with it
  kAlreadyUndone,   // the pass with that id is undone already
  kRenamedNothing,  // the pass with that id renamed no file
  kRunning,         // the pass still runs (it is returned, to be named)
};

}  // namespace tramsel
