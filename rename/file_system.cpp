// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/file_system.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/journal_store.h"
#include "internal/name_key_set.h"
#include "internal/photo_reader.h"
#include "internal/photo_time.h"
#include "internal/platform.h"
#include "internal/simulated_directory.h"
#include "rename/file_list.h"

namespace tramsel {

// Answers renames, dates and identities in two ways: DiskFileSystem hands each call to the
// platform layer, while SimulatedFileSystem rehearses renames on a set of name keys and leaves the
// disk unchanged. The set is built from the name lists when first needed, and each accepted rename
// that changes the key updates it, so later questions see the earlier moves. Identities follow the
// simulated moves through a map, whereas dates are read from the disk. The factories also look up
// the directory's write problems, which the constructors do not. The batch date lookup here is the
// plain fallback, one call per index, with results in the order of the indices.
void FileSystem::LastWritesNative(const NativeNames& names, const std::vector<std::uint32_t>& which,
                                  std::vector<std::int32_t>& dates) {
  dates.resize(which.size());
  for (std::size_t k = 0; k < which.size(); ++k) dates[k] = LastWriteNative(names.Native(which[k]));
}

void FileSystem::FileDatesNative(const NativeNames& names, const std::vector<std::uint32_t>& which,
                                 std::vector<FileDates>& dates) {
  internal::ReadFileDates(names, which, dates);
  for (std::size_t k = 0; k < which.size(); ++k) {
    if (!dates[k].written.known()) {
      dates[k].written = internal::FromDosDateTime(LastWriteNative(names.Native(which[k])));
    }
  }
}

RenameResult DiskFileSystem::RenameNative(NativeView old_name, NativeView new_name) {
  return internal::RenameNoReplace(old_name, new_name);
}

std::int32_t DiskFileSystem::LastWriteNative(NativeView name) {
  return internal::LastWriteDosDateTime(name);
}

void DiskFileSystem::LastWritesNative(const NativeNames& names,
                                      const std::vector<std::uint32_t>& which,
                                      std::vector<std::int32_t>& dates) {
  internal::LastWritesDosDateTime(names, which, dates);
}

std::error_code DiskFileSystem::Identity(const Text& name, FileIdentity& identity) {
  return internal::IdentityOf(name, identity);
}

std::error_code SimulatedFileSystem::FromCurrentDirectory(
    std::unique_ptr<SimulatedFileSystem>& result) {
  std::vector<internal::DirectoryItem> items;
  if (const std::error_code error = internal::ListCurrentDirectory(items)) return error;
  std::vector<Text> names;
  names.reserve(items.size());
  for (internal::DirectoryItem& item : items) names.push_back(std::move(item.name));
  result = std::make_unique<SimulatedFileSystem>(names);
  result->directory_->LookForWriteProblems();
  return {};
}

std::unique_ptr<SimulatedFileSystem> SimulatedFileSystem::FromList(const FileList& list) {
  auto result = std::make_unique<SimulatedFileSystem>(list.Names(), list.OtherNames());
  result->directory_->LookForWriteProblems();
  return result;
}

namespace internal {

void SimulatedDirectory::LookForWriteProblems() {
  internal::DirectoryWriteProblems problems = internal::CurrentDirectoryWriteProblems();
  read_only_ = problems.read_only;
  not_writable_ = problems.not_writable;
  file_refusals_ = std::move(problems.files);
}

void SimulatedDirectory::FindRefusedFiles() {
  for (const auto& [index, result] : file_refusals_->Find(names_)) {
    std::string key;
    internal::NameKeyBytes(names_.Native(index), key);
    refused_files_.emplace(std::move(key), result);
  }
  file_refusals_.reset();
}

SimulatedDirectory::SimulatedDirectory(const NativeNames& names, const NativeNames& more_names)
    : names_(names), more_names_(more_names) {}

SimulatedDirectory::~SimulatedDirectory() = default;

// Made at the first question: a dry run whose names all stay as they are
// asks none, and so never holds a second copy of the directory.
NameKeySet& SimulatedDirectory::Keys() {
  if (keys_) return *keys_;
  keys_ = std::make_unique<internal::NameKeySet>();
  if (internal::NameKeyIsTheName()) {
    keys_->AddNames(names_);
    keys_->AddNames(more_names_);
    return *keys_;
  }
  keys_->Reserve(names_.size() + more_names_.size());
  for (const NativeNames* list : {&names_, &more_names_}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      // One file that two patterns of the mask list stands twice, side by side.
      if (list == &names_ && i > 0 && list->Native(i) == list->Native(i - 1)) continue;
      internal::NameKeyBytes(list->Native(i), new_key_);
      const std::size_t before = keys_->size();
      keys_->Insert(new_key_);
      // Two spellings of one key: a directory that tells letter case apart.
      if (keys_->size() == before) ++case_twins_[new_key_];
    }
  }
  names_ = {};
  more_names_ = {};
  return *keys_;
}

RenameResult SimulatedDirectory::RenameExisting(NativeView old_name, NativeView new_name) {
  if (read_only_) return {Refusal::kOther, read_only_};
  // Before the keys, which may take the names' place.
  if (file_refusals_) FindRefusedFiles();
  internal::NameKeySet& keys = Keys();
  const std::string_view old_key = internal::NameKeyView(old_name, old_key_);
  const std::string_view new_key = internal::NameKeyView(new_name, new_key_);
  const std::uint64_t old_hash = internal::NameKeySet::HashOf(old_key);
  const std::uint64_t new_hash = internal::NameKeySet::HashOf(new_key);
  keys.Prefetch(old_hash);
  keys.Prefetch(new_hash);
  const std::size_t old_position = keys.Position(old_key, old_hash);
  if (old_position == internal::NameKeySet::kNowhere) {
    return {Refusal::kSourceMissing, std::make_error_code(std::errc::no_such_file_or_directory)};
  }
  // The disk says "too long" only once it knows the source exists.
  if (!internal::FitsDirectoryEntry(new_name)) {
    return {Refusal::kOther, std::make_error_code(std::errc::filename_too_long)};
  }
  // Under one key the "existing target" is the file itself: a change of
  // letter case only, which the disk makes.
  const bool same_file = new_key == old_key;
  if (!same_file && keys.Position(new_key, new_hash) != internal::NameKeySet::kNowhere) {
    return {Refusal::kTargetExists, std::make_error_code(std::errc::file_exists)};
  }
  // The disk checks its permissions once it knows both names.
  if (not_writable_) return {Refusal::kOther, not_writable_};
  // Then the file itself. A refused file keeps its name, and no other
  // file can take that name meanwhile.
  if (!refused_files_.empty()) {
    const auto refused = refused_files_.find(std::string(old_key));
    if (refused != refused_files_.end()) return refused->second;
  }
  if (same_file) {
    if (!case_twins_.empty() && case_twins_.contains(std::string(old_key))) {
      return {Refusal::kTargetExists, WindowsNameRule::kCaseTwin};
    }
    return {};
  }
  // Only an undo asks for identities; a pass's dry run keeps no map.
  if (tracks_identities_) {
    FileIdentity identity;
    IdentityUnderKey(FromNative(old_name), old_key, identity);
    moved_[std::string(old_key)] = {};
    moved_[std::string(new_key)] = identity;
  }
  // The key stays another file's while a case twin of this one bears it.
  const auto twins =
      case_twins_.empty() ? case_twins_.end() : case_twins_.find(std::string(old_key));
  if (twins == case_twins_.end()) {
    keys.EraseAt(old_position);
  } else if (--twins->second == 0) {
    case_twins_.erase(twins);
  }
  keys.Insert(new_key, new_hash);
  return {};
}

std::error_code SimulatedDirectory::Identity(const Text& name, FileIdentity& identity) {
  tracks_identities_ = true;
  std::string key;
  internal::NameKeyBytes(name, key);
  return IdentityUnderKey(name, key, identity);
}

std::error_code SimulatedDirectory::IdentityUnderKey(const Text& name, std::string_view key,
                                                     FileIdentity& identity) {
  identity = {};
  const auto moved = moved_.find(std::string(key));
  if (moved != moved_.end()) {
    identity = moved->second;
    if (!identity.Known()) return std::make_error_code(std::errc::no_such_file_or_directory);
    return {};
  }
  if (!Keys().Contains(key)) return std::make_error_code(std::errc::no_such_file_or_directory);
  return internal::IdentityOf(name, identity);
}

}  // namespace internal

SimulatedFileSystem::SimulatedFileSystem(const std::vector<Text>& names)
    : SimulatedFileSystem(NativeNames(names), NativeNames()) {}

SimulatedFileSystem::SimulatedFileSystem(const NativeNames& names, const NativeNames& more_names)
    : directory_(std::make_unique<internal::SimulatedDirectory>(names, more_names)) {}

SimulatedFileSystem::~SimulatedFileSystem() = default;

// The same questions in the same order as the disk: the name first, then the
// source, then the target.
RenameResult SimulatedFileSystem::RenameNative(NativeView old_name, NativeView new_name) {
  if (RenameResult refused = internal::RefusalOfNewName(new_name); !refused.ok()) return refused;
  if (old_name == new_name) return {};
  return directory_->RenameExisting(old_name, new_name);
}

std::error_code SimulatedFileSystem::Identity(const Text& name, FileIdentity& identity) {
  return directory_->Identity(name, identity);
}

// Expects a name as the disk has it: a name that exists only through a simulated rename is not
// found there.
std::int32_t SimulatedFileSystem::LastWriteNative(NativeView name) {
  return internal::LastWriteDosDateTime(name);
}

void SimulatedFileSystem::LastWritesNative(const NativeNames& names,
                                           const std::vector<std::uint32_t>& which,
                                           std::vector<std::int32_t>& dates) {
  internal::LastWritesDosDateTime(names, which, dates);
}

}  // namespace tramsel
