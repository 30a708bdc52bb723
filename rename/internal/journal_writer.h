// SPDX-License-Identifier: GPL-3.0-or-later
// The writer of a command's journal: only the runner (command.cpp) opens
// one, and the walk hands it each block before its renames.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "rename/journal.h"
#include "rename/outcome.h"
#include "rename/text.h"

namespace tramsel::internal {

// Where a pass hands each block of its planned renames before it asks the
// file system for any of them. Its blocks' lines can be made away from the
// renaming thread: Open makes one that does (internal/journal_blocks.h).
class JournalWriter {
 public:
  enum class Problem {
    kNone,
    kFolder,           // the journal folder cannot be made or used; path: folder
    kInsideDirectory,  // the folder is the directory being renamed
    kWrite,            // the file cannot be made or written; path: file
  };
  struct OpenResult {
    Problem problem = Problem::kNone;
    std::error_code code;
    Text path;
    bool ok() const { return problem == Problem::kNone; }
  };

  // Makes the journal file and writes the header (id and time are filled
  // in); then prunes the journal folder (to kJournalsKept and
  // kJournalBytesKept).
  static OpenResult Open(JournalHeader header, std::unique_ptr<JournalWriter>& writer);
  virtual ~JournalWriter();

  // False when the block could not be recorded: none of its renames may be
  // asked for then.
  virtual bool Record(const std::vector<PlannedRename>& block);
  // Writes how the pass ended, with the renames that were refused or failed
  // (each kFailed, for the history to name), and puts the file on disk. A
  // journal that recorded no rename is removed: there is nothing to take
  // back.
  std::error_code Finish(const PassTally& tally, const std::vector<Outcome>& failures = {});

  const JournalHeader& Header() const { return header_; }
  const Text& Path() const { return path_; }
  std::size_t Recorded() const { return recorded_; }
  // Why the last Record failed.
  std::error_code LastError() const { return error_; }

 protected:
  JournalWriter();
  bool WriteLines(std::string_view lines, std::size_t records);

 private:
  struct State;
  JournalHeader header_;
  Text path_;
  std::size_t recorded_ = 0;
  std::error_code error_;
  std::unique_ptr<State> state_;
};

}  // namespace tramsel::internal
