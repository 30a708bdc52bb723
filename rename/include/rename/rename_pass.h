// SPDX-License-Identifier: GPL-3.0-or-later
// The rename pass of "Přepiš názvy": every list entry but the own executable
// through the pipeline and renamed, each rename seeing the directory as the
// earlier ones left it.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "rename/controls.h"
#include "rename/file_identity.h"
#include "rename/file_system.h"
#include "rename/journal.h"
#include "rename/native_names.h"
#include "rename/outcome.h"
#include "rename/text.h"

namespace tramsel {

namespace internal {
class JournalWriter;
}

// Called after each entry with the number handled so far and the total.
using Progress = std::function<void(std::size_t done, std::size_t total)>;

// What a caller may hook into a rename command; every hook is optional.
struct PassHooks {
  Progress progress;
  // Each outcome once it is final: outcome i of the command's outcomes, in
  // their order, every one before the command returns. A long command calls
  // it from a thread of its own, one outcome at a time, while the renames go
  // on.
  std::function<void(const Outcomes&, std::size_t)> outcome;
  // One identity per entry (FileList::Identities), for the journal.
  const std::vector<FileIdentity>* identities = nullptr;
  // Gets each block of planned renames before any of them is asked for.
  internal::JournalWriter* journal = nullptr;
  // Once set (a signal handler may set it), the command stops after the
  // rename in flight.
  const std::atomic<bool>* stop = nullptr;
};

// How a command that can be stopped ended.
struct PassEnd {
  bool stopped = false;         // by `stop`, or because the journal failed
  bool journal_failed = false;  // a block could not be recorded
  std::size_t handled = 0;      // entries handled before the end
  // What stopped the command when something went wrong (memory ran out, a
  // hook threw); the outcomes are those of the entries handled before it.
  std::exception_ptr interrupted;
};

// The nine characters that file names cannot hold, in the warning's order.
inline constexpr char kForbiddenNameCharacters[] = "\\/:*?\"<>|";

// A series pass empties the inputs that do not go with numbering. The window
// applies the same change to its fields.
bool IsSeriesPass(const ControlValues& controls);
void ApplySeriesReset(ControlValues& controls);
// Whether `text` holds one of the nine characters.
bool NeedsForbiddenCharacterWarning(const Text& text);
// Whether a pass with these controls shows the warning: step 2's text holds
// one of them, and no series pass empties it first.
bool PassWarnsOfForbiddenCharacters(const ControlValues& controls);

// The journal's header of a pass over `directory` with these controls, as
// the pass reads them (a series pass's after its reset).
JournalHeader RenamePassHeader(const Text& directory, const FileIdentity& directory_identity,
                               ControlValues controls, const Text& mask);

struct RenamePassResult {
  bool ran = false;           // false for an empty list: nothing changed
  bool series_reset = false;  // controls were reset for a series
  bool warning = false;       // the forbidden-character warning applies
  Outcomes outcomes;          // of the entries handled
  PassEnd end;
};

// The whole pass: empty-list rule, series reset (made in `controls`), warning
// test, and one outcome per entry in list order. Emptying fields and the
// re-read are the caller's.
RenamePassResult RunRenamePass(const NativeNames& entries, ControlValues& controls,
                               const Text& OwnExeName, FileSystem& files,
                               const Progress& progress = {});
RenamePassResult RunRenamePass(const NativeNames& entries, ControlValues& controls,
                               const Text& OwnExeName, FileSystem& files, const PassHooks& hooks);

}  // namespace tramsel
