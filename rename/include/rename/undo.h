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
}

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
  // The records marked back in the pass's journal as the undo went, and
  // why it stopped marking, when it did (MarkTakenBack marks the rest).
  std::shared_ptr<internal::RecordSet> marked;  // null: none
  std::error_code mark_error;
};

// Names are relative to the current directory: the caller has entered the
// pass's directory. The hooks' identities are not used. An undo that a fault
// ended early (memory ran out) returns what it did, the fault in
// end.interrupted.
// With `mark_as` (the undo's id, or kUndoWithoutJournal), each part's
// renames back are marked in the pass's journal once the part is done; the
// undo of an undo marks only at the end.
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
