// The journal of a pass made in the window. The window shows no message of
// its own about it: when the journal cannot be written, one line goes to
// standard error and the pass goes on without it.
#pragma once

#include <memory>
#include <vector>

#include "rename/journal.h"
#include "rename/outcome.h"
#include "rename/rename_pass.h"

namespace tramsel {

class FileList;

// For a pass over `list`, whose directory is the current one. Null when it
// cannot be written (the line is written then).
std::unique_ptr<JournalWriter> OpenWindowJournal(const FileList& list, JournalHeader header);

// Writes how the pass ended.
void FinishWindowJournal(JournalWriter* journal, const Outcomes& outcomes, const PassEnd& end,
                         std::size_t total);

}  // namespace tramsel
