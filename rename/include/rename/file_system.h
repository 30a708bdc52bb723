// SPDX-License-Identifier: GPL-3.0-or-later
// The directory as the rename commands see it: the real one, or a simulated
// copy for a dry run. Both answer every rename exactly as the disk would, so
// a dry run predicts what a real run does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "rename/file_identity.h"
#include "rename/native_names.h"
#include "rename/photo_date.h"
#include "rename/text.h"

namespace tramsel {

class FileList;
namespace internal {
class FileRefusals;
class NameKeySet;
}  // namespace internal

// Why a rename did not happen.
enum class Refusal : std::uint8_t {
  kNone,
  kTargetExists,      // another file already bears the new name
  kUnacceptableName,  // empty, "." or "..", or a separator or NUL in it
  kSourceMissing,
  kOther,  // anything else the file system refused; see system_error
  // An undo leaves a file alone when
  kNotTheSameFile,  // another file bears the name the pass gave
  kNotRenamed,      // the file still bears its old name: the pass never renamed it
  kRenamedAgain,    // a newer pass, not undone, renamed the file again
  // The directory is sticky and the file is another user's: only the owner
  // of the file or of the directory may rename it.
  kStickyDirectory,
  // Another file of the same shot could not be renamed: a shot is renamed
  // whole or not at all.
  kShotKept,
};

struct RenameResult {
  Refusal refusal = Refusal::kNone;
  std::error_code system_error;  // what the system said; empty when it was not asked
  bool ok() const { return refusal == Refusal::kNone; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Names are bare names relative to the listed (current) directory, as the
  // file system holds them.
  virtual RenameResult RenameNative(NativeView old_name, NativeView new_name) = 0;
  virtual std::int32_t LastWriteNative(NativeView name) = 0;
  // The dates of the names at `which` (indices into `names`) into `dates`,
  // as LastWriteNative gives them: one after another, unless a file system
  // reads them side by side.
  virtual void LastWritesNative(const NativeNames& names, const std::vector<std::uint32_t>& which,
                                std::vector<std::int32_t>& dates);
  // What the files at `which` say of their dates, for the photo mode of the
  // rename by date. Every file system reads them from the current
  // directory's files, as the commands read them before renaming; a file
  // that cannot be opened there gets its last-write time from
  // LastWriteNative.
  virtual void FileDatesNative(const NativeNames& names, const std::vector<std::uint32_t>& which,
                               std::vector<FileDates>& dates);
  // Which file bears the name now; an error when none does (or the file
  // system cannot tell, as this default).
  virtual std::error_code Identity(const Text& name, FileIdentity& identity) {
    (void)name;
    identity = {};
    return std::make_error_code(std::errc::function_not_supported);
  }
};

// The current directory on disk.
class DiskFileSystem final : public FileSystem {
 public:
  std::error_code Identity(const Text& name, FileIdentity& identity) override;
  RenameResult RenameNative(NativeView old_name, NativeView new_name) override;
  std::int32_t LastWriteNative(NativeView name) override;
  void LastWritesNative(const NativeNames& names, const std::vector<std::uint32_t>& which,
                        std::vector<std::int32_t>& dates) override;
};

// A copy of the current directory's names in memory; renames change only the
// copy. Dates are read from disk: both commands read them before renaming.
class SimulatedFileSystem final : public FileSystem {
 public:
  // Reads every item of the current directory, directories included, since a
  // rename onto a directory's name fails too.
  static std::error_code FromCurrentDirectory(std::unique_ptr<SimulatedFileSystem>& result);
  // The directory as the list's last read saw it: its entries and the names
  // it left out. No second read, so nothing can come between the two.
  static std::unique_ptr<SimulatedFileSystem> FromList(const FileList& list);
  explicit SimulatedFileSystem(const std::vector<Text>& names);
  SimulatedFileSystem(const NativeNames& names, const NativeNames& more_names);
  ~SimulatedFileSystem() override;

  // From disk for a name the simulation has not moved.
  std::error_code Identity(const Text& name, FileIdentity& identity) override;
  RenameResult RenameNative(NativeView old_name, NativeView new_name) override;
  std::int32_t LastWriteNative(NativeView name) override;
  void LastWritesNative(const NativeNames& names, const std::vector<std::uint32_t>& which,
                        std::vector<std::int32_t>& dates) override;

 private:
  std::error_code IdentityUnderKey(const Text& name, std::string_view key, FileIdentity& identity);
  // From the current directory: what keeps renames there from succeeding.
  void LookForWriteProblems();
  // After the checks that come before the source is looked up.
  RenameResult RenameExisting(NativeView old_name, NativeView new_name);
  // The files the disk would refuse to rename, from the directory's files
  // once a rename asks.
  void FindRefusedFiles();

  // Each name as the file system tells names apart: the bytes it is given.
  internal::NameKeySet& Keys();
  // Where a name is its own key, the keys refer to these; else they go once
  // the keys are made.
  NativeNames names_;
  NativeNames more_names_;
  std::unique_ptr<internal::NameKeySet> keys_;
  std::string old_key_;  // reused by every Rename where keys are made
  std::string new_key_;
  // Names that simulated renames moved a file to, or away from (unknown).
  std::unordered_map<std::string, FileIdentity> moved_;
  bool tracks_identities_ = false;
  // What the directory read found that refuses renames on disk too.
  std::error_code read_only_;
  std::error_code not_writable_;
  // Where single files may be refused: asked at the first rename, so that
  // a dry run that renames nothing reads no file.
  std::unique_ptr<internal::FileRefusals> file_refusals_;
  // By key: the refused files, which never move.
  std::unordered_map<std::string, RenameResult> refused_files_;
};

}  // namespace tramsel
