// SPDX-License-Identifier: GPL-3.0-or-later
// The directory as the rename commands see it: the real one, or a simulated
// copy for a dry run. Both answer every rename exactly as the disk would, so
// a dry run predicts what a real run does.
#pragma once

#include <cstdint>
#include <memory>
#include <system_error>
#include <vector>

#include "rename/file_identity.h"
#include "rename/native_names.h"
#include "rename/photo_date.h"
#include "rename/refusal.h"
#include "rename/text.h"

namespace tramsel {

class FileList;
namespace internal {
class SimulatedDirectory;
}  // namespace internal

// A rename's answer (refusal.h).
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
  std::unique_ptr<internal::SimulatedDirectory> directory_;
};

}  // namespace tramsel
