#include "rename/file_system.h"

#include <memory>
#include <utility>
#include <vector>

#include "internal/platform.h"

namespace tramsel {

RenameResult DiskFileSystem::Rename(const Text& old_name, const Text& new_name) {
  return platform::RenameNoReplace(old_name, new_name);
}

std::int32_t DiskFileSystem::LastWriteDosDateTime(const Text& name) {
  return platform::LastWriteDosDateTime(name);
}

std::error_code SimulatedFileSystem::FromCurrentDirectory(
    std::unique_ptr<SimulatedFileSystem>& result) {
  std::vector<platform::DirectoryItem> items;
  if (const std::error_code error = platform::ListCurrentDirectory(items)) return error;
  std::vector<Text> names;
  names.reserve(items.size());
  for (platform::DirectoryItem& item : items) names.push_back(std::move(item.name));
  result = std::make_unique<SimulatedFileSystem>(names);
  return {};
}

SimulatedFileSystem::SimulatedFileSystem(const std::vector<Text>& names) {
  keys_.reserve(names.size());
  for (const Text& name : names) keys_.insert(platform::NameKey(name));
}

// The same questions in the same order as the disk: the name first, then the
// source, then the target.
RenameResult SimulatedFileSystem::Rename(const Text& old_name, const Text& new_name) {
  if (!platform::IsAcceptableNewName(new_name)) {
    return {Refusal::kUnacceptableName, std::make_error_code(std::errc::invalid_argument)};
  }
  if (old_name == new_name) return {};
  const Text old_key = platform::NameKey(old_name);
  const auto source = keys_.find(old_key);
  if (source == keys_.end()) {
    return {Refusal::kSourceMissing, std::make_error_code(std::errc::no_such_file_or_directory)};
  }
  // The disk says "too long" only once it knows the source exists.
  if (!platform::FitsDirectoryEntry(new_name)) {
    return {Refusal::kOther, std::make_error_code(std::errc::filename_too_long)};
  }
  Text new_key = platform::NameKey(new_name);
  // Under one key the "existing target" is the file itself: a change of
  // letter case only, which the disk makes.
  if (new_key == old_key) return {};
  if (keys_.count(new_key) != 0) {
    return {Refusal::kTargetExists, std::make_error_code(std::errc::file_exists)};
  }
  keys_.erase(source);
  keys_.insert(std::move(new_key));
  return {};
}

std::int32_t SimulatedFileSystem::LastWriteDosDateTime(const Text& name) {
  return platform::LastWriteDosDateTime(name);
}

}  // namespace tramsel
