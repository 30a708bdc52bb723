// SPDX-License-Identifier: GPL-3.0-or-later
// A journal file read as untrusted input, whole or only at its ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "internal/journal_records.h"
#include "internal/journal_store.h"
#include "rename/journal.h"
#include "rename/text.h"

namespace tramsel::internal {

// With `whole` the file is read whole (an undo needs its records); else,
// where they tell all, only its ends (what the history and the choice of a
// pass need). `folder`, when given, is the journal's folder opened already.
// The offsets of the record and failure lines go to those given.
JournalDefect ReadEntry(const Text& path, const OpenedJournalFolder* folder, bool whole,
                        JournalEntry& entry, std::vector<std::size_t>* record_lines,
                        std::vector<std::size_t>* failure_lines, std::string& bytes,
                        RecordSet& back, JournalProblem& problem);

// A header as far as its "begin" line; false when it does not read as one.
bool ParseHeader(std::string_view bytes, JournalHeader& header);

}  // namespace tramsel::internal
