// SPDX-License-Identifier: GPL-3.0-or-later
// The journal folder as the runner reads it: every journal, those of one
// directory, and the directory's identity they are filed under.
#pragma once

#include <system_error>
#include <vector>

#include "rename/file_identity.h"
#include "rename/journal.h"
#include "rename/text.h"

namespace tramsel::internal {

// Every journal in the journal folder. Nothing is made or changed: where
// there is no folder yet, there is no journal. An error when the folder is
// refused or cannot be listed (shelf.folder names it when known).
std::error_code ReadJournalFolder(JournalShelf& shelf);

// The entries of one directory (its identity, its absolute path), newest
// first.
std::vector<const JournalEntry*> EntriesOf(const JournalShelf& shelf, const FileIdentity& directory,
                                           const Text& path);

// The identity of the current directory, as a journal's header holds it.
std::error_code CurrentDirectoryIdentity(FileIdentity& identity);

}  // namespace tramsel::internal
