// SPDX-License-Identifier: GPL-3.0-or-later
// The journal: per pass one file, written before the renames it covers, from
// which an undo can take the pass back. Journal files are read as untrusted
// input: one that is damaged, or not the user's own, is reported and never
// followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "rename/controls.h"
#include "rename/file_identity.h"
#include "rename/native_names.h"
#include "rename/outcome.h"
#include "rename/text.h"

namespace tramsel {

class Journal;
namespace internal {
struct PlannedRename;
class RecordSet;
const RecordSet& BackOf(const Journal& journal);
std::uint64_t NativeRecordAt(const Journal& journal, std::size_t index, NativeString& old_name,
                             NativeString& new_name);
}  // namespace internal

// Why the journal folder is not used, beside the system's own errors.
enum class JournalFolderError {
  kLink = 1,        // a symbolic link, which is never followed
  kOtherOwner,      // another user's folder
  kOthersCanWrite,  // others may write into it
};
const std::error_category& JournalFolderCategory();
std::error_code make_error_code(JournalFolderError error);

enum class JournalCommand { kRenamePass, kRenameByDate, kUndo };
// The command's word in journal files and in the history for scripts:
// "pass", "by-date" or "undo".
std::string_view CommandWord(JournalCommand command);

// What a pass was asked to do.
struct JournalHeader {
  std::string id;         // short id, made by the writer
  std::int64_t time = 0;  // seconds since 1970 (UTC), set by the writer
  Text directory;         // absolute, as the file system holds it
  FileIdentity directory_identity;
  JournalCommand command = JournalCommand::kRenamePass;
  ControlValues controls;  // a rename pass
  Text mask = AsciiText("*.*");
  Text NameS;           // a rename by date
  bool photos = false;  // a rename by date in photo mode
  std::string undoes;   // an undo: the id of the pass it takes back
};

// How a pass ended, for its journal.
struct PassTally {
  std::size_t handled = 0;  // entries handled, of
  std::size_t total = 0;    // all entries
  std::size_t renamed = 0;
  std::size_t failed = 0;
  bool stopped = false;
  // An undo's also, as its report counts them: files it could not take
  // back, and files the pass had left at their old names.
  std::size_t unable = 0;
  std::size_t not_renamed = 0;
  bool undo_counts = false;  // the two were read (earlier versions kept none)
};

// Each directory keeps the journals of this many passes, those most
// recently made or taken back: a pass is as recent as the last write to its
// journal or to the journal of an undo of it. An undo's journal is kept with
// its pass and does not count.
inline constexpr std::size_t kJournalsKept = 100;
// Beyond this many bytes of journals, the least recent passes go first,
// though never a directory's most recent one.
inline constexpr std::uint64_t kJournalBytesKept = std::uint64_t{1} << 30;

// --- Reading ----------------------------------------------------------------

// One journal file as the history shows it.
struct JournalEntry {
  Text path;
  JournalHeader header;
  std::size_t planned = 0;  // renames recorded
  bool finished = false;    // the pass wrote how it ended
  PassTally tally;          // when finished
  // Every rename the pass made is back (an undo took it back, or found the
  // file at its old name).
  bool undone = false;
  std::size_t back = 0;  // records that are back
  // Not finished, and its pass still holds the journal: it is running.
  bool running = false;
  // Whether the pass renamed anything that an undo could take back: not so
  // for a pass that ended with no rename made.
  bool Renamed() const { return planned > 0 && (!finished || tally.renamed > 0); }
  // Refused renames that have no record: a name that no file system takes
  // is refused before the block is written, and is no record to be asked.
  std::size_t unrecorded = 0;
  // Renames the pass asked for: its first records, as many as it renamed
  // and was refused of theirs. The rest (the end of the last block of a
  // stopped pass) were never asked for.
  std::size_t Asked() const;
};

enum class JournalDefect {
  kNone,
  kForeign,     // not the user's own file, or open to others
  kDamaged,     // not a journal, or a line that cannot be read; see line
  kUnreadable,  // the system refused to read it; see code
};

struct JournalProblem {
  Text path;
  JournalDefect defect = JournalDefect::kNone;
  std::size_t line = 0;
  std::error_code code;
  // kForeign because it is no regular file (a link, a pipe, a folder).
  bool not_a_regular_file = false;
};

struct JournalRecord {
  Text old_name;
  Text new_name;
  FileIdentity identity;
};

// One journal read whole, for an undo.
class Journal {
 public:
  const JournalEntry& Entry() const { return entry_; }
  std::size_t RecordCount() const { return record_lines_.size(); }
  JournalRecord RecordAt(std::size_t index) const;
  // Whether record `index` is back: an undo took it back or found it home.
  bool IsBack(std::size_t index) const;
  // The renames the command said were refused or failed, in its order;
  // each kFailed with its refusal and the system's error.
  std::vector<Outcome> Failures() const;

  // kNone, or what is wrong (also in `problem`).
  static JournalDefect Read(const Text& path, Journal& journal, JournalProblem& problem);

 private:
  friend const internal::RecordSet& internal::BackOf(const Journal& journal);
  friend std::uint64_t internal::NativeRecordAt(const Journal& journal, std::size_t index,
                                                NativeString& old_name, NativeString& new_name);
  JournalEntry entry_;
  std::string bytes_;
  std::vector<std::size_t> record_lines_;   // offsets of the record lines
  std::vector<std::size_t> failure_lines_;  // and of the failures
  // Never changed once read: copies may share it.
  std::shared_ptr<const internal::RecordSet> back_;
};

struct JournalShelf {
  Text folder;
  std::vector<JournalEntry> entries;  // newest first
  std::vector<JournalProblem> problems;
};

}  // namespace tramsel

template <>
struct std::is_error_code_enum<tramsel::JournalFolderError> : std::true_type {};
