// The undo: a rename pass of its own over the journal of an earlier pass.
// It trusts nothing but identity: it renames a file back only when the file
// under the new name is the very file the pass renamed, never replaces
// another, and reports every file it leaves alone.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "rename/file_system.h"
#include "rename/journal.h"
#include "rename/outcome.h"
#include "rename/rename_pass.h"

namespace tramsel {

struct UndoResult {
  // One per rename of the pass, from its last: old_name is the name the
  // pass gave, new_name the name the file had before. A file left alone is
  // kFailed (kSourceMissing: no file bears the name now; kNotTheSameFile;
  // kTargetExists: its old name is taken) or, when the pass never renamed
  // it, kSkipped with kNotRenamed.
  std::vector<Outcome> outcomes;
  std::size_t total = 0;  // renames of the pass that were asked for
  // Renames this undo asked for; its journal's tally counts these (renamed
  // and failed), so that an undo of the undo knows which it made.
  std::size_t asked = 0;
  PassEnd end;
};

// Names are relative to the current directory: the caller has entered the
// pass's directory. The hooks' identities are not used.
UndoResult RunUndo(const Journal& pass, FileSystem& files, const PassHooks& hooks = {});

// The journal's header of an undo of the pass `undone_id` in `directory`.
JournalHeader UndoHeader(const Text& directory, const FileIdentity& directory_identity,
                         const std::string& undone_id);
// How an undo ended, for its journal: the renames it asked for, of which
// those the file system refused count as failed.
PassTally UndoTally(const UndoResult& result);
// The files the undo left alone, for its journal.
std::vector<Outcome> UndoFailures(const UndoResult& result);

// Marks a pass undone by an undo that kept no journal of its own.
inline constexpr char kUndoWithoutJournal[] = "00000000";

enum class UndoChoice {
  kFound,
  kNothing,        // no pass of this directory is left to take back
  kUnknownId,      // no pass of this directory has that id
  kAmbiguousId,    // more than one begins with it
  kAlreadyUndone,  // the pass with that id is undone already
};

// The pass an undo takes back, among a directory's entries (newest first):
// with an id (or the beginning of one) that pass, whatever its command;
// without, the newest pass that is not undone, undos left out, so that
// each undo takes back the pass before the last one taken back.
const JournalEntry* ChoosePassToUndo(const std::vector<const JournalEntry*>& entries,
                                     const std::string& id, UndoChoice& choice);

// After an undo that ran to its end: its pass is marked undone; when that
// pass was an undo itself, the pass it took back stands again.
std::error_code MarkTakenBack(const JournalShelf& shelf, const JournalEntry& pass,
                              const std::string& undo_id);

}  // namespace tramsel
