// SPDX-License-Identifier: GPL-3.0-or-later
// Where journals live and how their files are made, read and removed: the
// part of the journal that asks the operating system. One implementation per
// platform (journal_store_posix.cpp, journal_store_windows.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "rename/file_identity.h"
#include "rename/journal.h"
#include "rename/text.h"

namespace tramsel::internal {

// Opens descriptors 0, 1 and 2 where they are closed, before the program
// opens anything: a journal opened as the lowest free descriptor would
// otherwise take in the report lines. Nothing to do on Windows, where files
// are handles.
void OpenStandardDescriptors();

enum class FolderUse {
  kWrite,  // made when missing, its mode made the user's alone
  kRead,   // nothing made or changed; a missing folder is no_such_file_or_directory
};

// The folder of the journals: $XDG_STATE_HOME/tramsel (else
// ~/.local/state/tramsel) on POSIX, %LOCALAPPDATA%\Tramsel on Windows. It
// is opened without following a link, and refused (JournalFolderError) when
// it is a link, someone else's, or open to others' writes. `folder` is set
// also on failure when the place is known, so that a message can name it.
// Every journal file below is opened relative to the folder so checked.
std::error_code JournalFolder(Text& folder, FolderUse use);

// Joins a folder and a bare file name.
Text JoinPath(const Text& folder, const Text& name);

// The identity of a name in the current directory, the item itself (a link is
// not followed). No file: an error.
std::error_code IdentityOf(const Text& name, FileIdentity& identity);
// The identity of a directory given by path ("." is the current one).
std::error_code DirectoryIdentity(const Text& path, FileIdentity& identity);

// One journal file open for writing.
class JournalFile {
 public:
  JournalFile() = default;
  ~JournalFile();
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // A new file that only the user may read; never an existing one. It is
  // held (locked) until Close, so that pruning leaves it alone.
  std::error_code Create(const Text& path);
  // An existing journal of the user's, to add lines at its end; held as
  // Create holds it. One that a running pass holds is refused: the pass
  // writes at its own place in the file, over whatever was added.
  std::error_code OpenForAppend(const Text& path);
  // An existing journal of the user's held as Create holds it, for an undo
  // to take its pass back under: nothing prunes it, no other undo takes
  // it, and the undo's marks are written through it. A journal that cannot
  // be written is held all the same (read only), `unwritable` saying why
  // the marks will fail. One that a running pass or another undo holds is
  // refused (would_block).
  std::error_code Hold(const Text& path, std::error_code& unwritable);
  // Every byte, or an error.
  std::error_code Write(std::string_view bytes);
  // Cuts the file to `size` bytes (for appending, the end stays the end).
  std::error_code Truncate(std::uint64_t size);
  // Data on the disk, not only in the system's cache.
  std::error_code DataSync();
  std::error_code Close();
  bool IsOpen() const;

 private:
  std::intptr_t handle_ = -1;
};

enum class JournalFileCheck {
  kOwn,         // a regular file of the user's that nobody else can write
  kForeign,     // someone else's, or open to others
  kNotRegular,  // a link, a pipe, a device, a folder
};

// Reads a whole journal file after checking that it is the user's.
std::error_code ReadJournalFile(const Text& path, std::string& bytes, JournalFileCheck& check);

// The first `head_size` and the last `tail_size` bytes of a journal file,
// checked as above, and its size; the whole file in `head` (and `tail`
// empty) when it is no longer than the two.
std::error_code ReadJournalFileEnds(const Text& path, std::size_t head_size, std::size_t tail_size,
                                    std::string& head, std::string& tail, std::uint64_t& size,
                                    JournalFileCheck& check);

// The journal folder opened once for a listing and the reads and removals
// of the files it lists, each relative to it: checked once, not once a file.
class OpenedJournalFolder {
 public:
  OpenedJournalFolder() = default;
  ~OpenedJournalFolder();
  OpenedJournalFolder(const OpenedJournalFolder&) = delete;
  OpenedJournalFolder& operator=(const OpenedJournalFolder&) = delete;

  // Opens `folder` (as JournalFolder gave it) with JournalFolder's checks,
  // and lists its items' bare names.
  std::error_code OpenAndList(const Text& folder, std::vector<Text>& names);
  // As ReadJournalFile and ReadJournalFileEnds, for a name in the folder.
  std::error_code ReadFile(const Text& name, std::string& bytes, JournalFileCheck& check) const;
  std::error_code ReadFileEnds(const Text& name, std::size_t head_size, std::size_t tail_size,
                               std::string& head, std::string& tail, std::uint64_t& size,
                               JournalFileCheck& check) const;
  // Removes a journal that no running pass holds (a pass holds its journal
  // from Create to Close); a held one stays, and the answer is an error.
  std::error_code RemoveUnlocked(const Text& name) const;

 private:
  Text folder_;
  std::intptr_t handle_ = -1;
};

std::error_code RemoveJournalFile(const Text& path);
// Whether a running pass holds the journal (from Create to Close), or a
// mark is being added to it.
bool JournalFileHeld(const Text& path);

}  // namespace tramsel::internal
