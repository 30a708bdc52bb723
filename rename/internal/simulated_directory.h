// SPDX-License-Identifier: GPL-3.0-or-later
// The dry run's directory: the names in memory, what the disk would refuse,
// and where simulated renames moved files.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "rename/file_identity.h"
#include "rename/file_system.h"
#include "rename/native_names.h"
#include "rename/text.h"

namespace tramsel::internal {

class FileRefusals;
class NameKeySet;

class SimulatedDirectory {
 public:
  SimulatedDirectory(const NativeNames& names, const NativeNames& more_names);
  ~SimulatedDirectory();

  // From the current directory: what keeps renames there from succeeding.
  void LookForWriteProblems();
  std::error_code Identity(const Text& name, FileIdentity& identity);
  // After the checks that come before the source is looked up.
  RenameResult RenameExisting(NativeView old_name, NativeView new_name);

 private:
  std::error_code IdentityUnderKey(const Text& name, std::string_view key, FileIdentity& identity);
  // The files the disk would refuse to rename, from the directory's files
  // once a rename asks.
  void FindRefusedFiles();

  // Each name as the file system tells names apart: the bytes it is given.
  NameKeySet& Keys();
  // Where a name is its own key, the keys refer to these; else they go once
  // the keys are made.
  NativeNames names_;
  NativeNames more_names_;
  std::unique_ptr<NameKeySet> keys_;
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
  std::unique_ptr<FileRefusals> file_refusals_;
  // By key: the refused files, which never move.
  std::unordered_map<std::string, RenameResult> refused_files_;
  // By key, where a directory that tells letter case apart holds more
  // than one spelling of it: how many files beyond the first bear it.
  std::unordered_map<std::string, std::size_t> case_twins_;
};

}  // namespace tramsel::internal
