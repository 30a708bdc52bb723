// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer of the core: the file system (filesystem_posix.cpp,
// filesystem_windows.cpp) and letters and order (locale_icu.cpp,
// locale_windows.cpp), one implementation per platform. The journal's files
// have their own (journal_store.h). Outside the core, the console of
// tramsel-cli (cli/console.cpp) and the window's version record
// (app/version_record_*.cpp) make their own system calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "internal/tuning.h"
#include "rename/file_identity.h"
#include "rename/file_system.h"
#include "rename/native_names.h"
#include "rename/text.h"

namespace tramsel::internal {

// --- Letters and order (locale_icu.cpp / locale_windows.cpp) ---------------

// Simple one-to-one case mappings; characters without case map to themselves.
char32_t UpperChar(char32_t c);
char32_t LowerChar(char32_t c);

// Puts names into the list order of the user's locale: letter case ignored,
// accents counting, characters compared from the left; names that compare
// equal keep a deterministic order by code point. `companions`, when given,
// holds one identity per name and is put into the same order.
void SortInListOrder(std::vector<Text>& names, std::vector<FileIdentity>* companions = nullptr);
// The same order for names held natively: `order` holds indices into `names`
// and is sorted by the names they stand for.
void SortInListOrder(const NativeNames& names, std::vector<std::uint32_t>& order);
// Whether the order of a large list can rank `name` by the primary weights
// of its characters, without the collator's sort key.
bool HasListOrderRanks(NativeView name);
// The same order, its sort keys made on other threads while the names are
// still being read: the reader adds each name as it comes.
class ListOrderMaker {
 public:
  ListOrderMaker();
  ~ListOrderMaker();  // joins what still runs
  ListOrderMaker(const ListOrderMaker&) = delete;
  ListOrderMaker& operator=(const ListOrderMaker&) = delete;

  // A guess of how many names will come, before the first: a large list
  // gets what its order needs made meanwhile.
  void Expect(std::size_t names);
  // The name of the next index, from 0 on.
  void Add(NativeView name);
  // As SortInListOrder(names, order), where `names` are the names added.
  // Ready for new names after it.
  void Sort(const NativeNames& names, std::vector<std::uint32_t>& order);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// --- Names (filesystem_posix.cpp / filesystem_windows.cpp) -----------------

// False for a new name that must never reach the file system: empty, "." or
// "..", or holding a separator or NUL. Such a name could move a file out of
// the listed directory.
bool IsAcceptableNewName(const Text& name);
bool IsAcceptableNewName(NativeView name);
// Why a new name is refused before any rename is asked for: one that
// IsAcceptableNewName refuses, and on Windows one that breaks Windows' own
// rules (WindowsNameRule). ok() for any other name, so that the real pass
// and the dry run refuse the same names for the same reason.
RenameResult RefusalOfNewName(NativeView name);
// Whether `name` is the temporary name that the first step of a case-only
// rename gives a file where the directory does not store a new spelling at
// once ("~tramsel-PID-N.tmp", Windows only). A file found under such a name
// was left between the two steps (the process was killed): an undo takes it
// back from there.
bool IsCaseStepName(NativeView name);
// Whether renames here ever take that step: false on POSIX.
bool TakesCaseSteps();

// The key under which the file system tells names apart: the name itself where
// names are case-sensitive, a case-folded form where they are not.
Text NameKey(const Text& name);
// NameKey as the file system compares it, into `key` (replaced): the bytes
// that the rename call is given on POSIX, the UTF-16 units on Windows. Two
// names that differ as Text can still be one name on disk.
void NameKeyBytes(const Text& name, std::string& key);
void NameKeyBytes(NativeView name, std::string& key);
// The same as a view: of the name itself where the key is the name's bytes,
// else of `scratch`, which then holds the key.
std::string_view NameKeyView(NativeView name, std::string& scratch);
// Whether every name's key is its own bytes, so that keys need not be made.
bool NameKeyIsTheName();

// The longest name a directory entry holds: 255 bytes on the usual Linux
// file systems, 255 UTF-16 units on NTFS.
inline constexpr std::size_t kLongestName = 255;
// Whether a name is short enough for a directory entry.
bool FitsDirectoryEntry(const Text& name);
inline bool FitsDirectoryEntry(NativeView name) { return name.size() <= kLongestName; }

// Everything after the last directory separator of a path.
Text FileNamePart(const Text& path);

// --- The file system --------------------------------------------------------

struct DirectoryItem {
  Text name;
  bool is_directory = false;  // after following a symbolic link
  FileIdentity identity;      // the item itself, a link not followed
};

std::error_code CurrentDirectory(Text& directory);
std::error_code ChangeDirectory(const Text& directory);
// Makes a path absolute against the current directory without touching disk.
std::error_code AbsolutePath(const Text& path, Text& absolute);
// Every item of the current directory, dot files included, "." and ".." not.
std::error_code ListCurrentDirectory(std::vector<DirectoryItem>& items);
// The same, the names as the system gave them, in one buffer.
struct DirectoryListing {
  NativeNames names;
  std::vector<bool> is_directory;        // after following a symbolic link
  std::vector<FileIdentity> identities;  // the item itself, a link not followed
  // Given each name as it is read, where set.
  ListOrderMaker* order_maker = nullptr;
};
std::error_code ListCurrentDirectory(DirectoryListing& listing);

// Renames old_name to new_name in the current directory and never replaces
// another file. A rename that only changes the letter case of the same file
// is made also where the directory ignores letter case.
RenameResult RenameNoReplace(const Text& old_name, const Text& new_name);
RenameResult RenameNoReplace(NativeView old_name, NativeView new_name);

// Single files of a directory whose rename the disk refuses although the
// directory may be changed: immutable or append-only ones, and in a sticky
// directory those of other users. Made from the current directory, which
// stays open, so that it can be asked later and on another thread.
class FileRefusals {
 public:
  struct State;
  explicit FileRefusals(std::unique_ptr<State> state);
  ~FileRefusals();
  FileRefusals(const FileRefusals&) = delete;
  FileRefusals& operator=(const FileRefusals&) = delete;

  // The refused among `names`, by index in order, each with what the disk
  // says after it checked the names and the directory. Each file costs a
  // system call: a large directory's are read on a few threads side by
  // side, `per_thread` at least on each.
  std::vector<std::pair<std::uint32_t, RenameResult>> Find(
      const NativeNames& names, std::size_t per_thread = kFilesCheckedPerThread) const;

 private:
  std::unique_ptr<State> state_;
};

// What keeps renames in the current directory from succeeding, as far as
// can be seen without renaming: a read-only file system (the disk says so
// before it looks for the file), or a directory that may not be changed
// (permissions, immutable or append-only; said after the names are checked).
struct DirectoryWriteProblems {
  std::error_code read_only;
  std::error_code not_writable;
  // Where neither stops every rename and single files can still be refused:
  // the file system has the attributes, or the directory is sticky, not the
  // user's, and the user may not pass by that.
  std::unique_ptr<FileRefusals> files;
};
DirectoryWriteProblems CurrentDirectoryWriteProblems();

// Last-write time in local time, packed as an MS-DOS date-time; -1 when there
// is none (no such file, a directory, or a time before 1980 or after 2107).
std::int32_t LastWriteDosDateTime(const Text& name);
std::int32_t LastWriteDosDateTime(NativeView name);
// The same for the names at `which` (indices into `names`), into `dates`:
// a large directory's are read on a few threads side by side, since each
// waits on the file system alone. `per_thread` is the least share of a
// thread.
void LastWritesDosDateTime(const NativeNames& names, const std::vector<std::uint32_t>& which,
                           std::vector<std::int32_t>& dates,
                           std::size_t per_thread = kDatesPerThread);

// A regular file of the current directory opened for reading at any
// offset, closed with the object: the photo dates read a file's head
// through one open. Anything else (a directory, a FIFO, a device) is
// refused at the open, without waiting on it.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  std::error_code Open(NativeView name);
  // Up to `count` bytes from `offset` into `out`, which is replaced; fewer
  // at the end of the file.
  std::error_code ReadAt(std::uint64_t offset, std::size_t count, std::string& out) const;
  // As the open found them.
  std::uint64_t Size() const { return size_; }
  // Seconds since 1970 UTC and the part of a second.
  std::int64_t LastWriteSeconds() const { return last_write_seconds_; }
  std::uint32_t LastWriteNanoseconds() const { return last_write_nanoseconds_; }

 private:
  std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows
  std::uint64_t size_ = 0;
  std::int64_t last_write_seconds_ = 0;
  std::uint32_t last_write_nanoseconds_ = 0;
};

// Seconds since 1970 UTC of a local date and time of this machine, with the
// offset in force on that date (daylight saving counted); false when the
// date cannot be placed.
bool LocalToUniversal(int year, int month, int day, int hour, int minute, int second,
                      std::int64_t& seconds);

// Full path of the running executable; empty when the system cannot say.
Text OwnExecutablePath();

}  // namespace tramsel::internal
