#include "rename/file_list.h"

#include <utility>

#include "internal/platform.h"

namespace tramsel {

namespace {

// Both texts already lower-cased. Greedy with one backtrack point: linear
// for every pattern, however many stars it holds.
bool MatchesLowered(const Text& pattern, const Text& name) {
  std::size_t p = 0, n = 0;
  std::size_t star = Text::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      resume = n;
    } else if (star != Text::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

bool OnlyStars(const Text& pattern) {
  return !pattern.empty() && pattern.find_first_not_of(U'*') == Text::npos;
}

std::vector<Text> SplitMask(const Text& mask) {
  std::vector<Text> patterns;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = mask.find(U';', begin);
    patterns.push_back(mask.substr(begin, end - begin));
    if (end == Text::npos) return patterns;
    begin = end + 1;
  }
}

// lowered_pattern already lower-cased and not matching every name outright.
bool MatchesLoweredPattern(const Text& lowered_pattern, const Text& name) {
  const Text lowered_name = TextLower(name);
  if (MatchesLowered(lowered_pattern, lowered_name)) return true;
  // A trailing ".*" also matches a name with no extension at all: "*.*"
  // lists README.
  const std::size_t size = lowered_pattern.size();
  return size >= 2 && lowered_pattern.compare(size - 2, 2, U".*") == 0 &&
         MatchesLowered(lowered_pattern.substr(0, size - 2), lowered_name);
}

bool MatchesEveryName(const Text& pattern) { return OnlyStars(pattern) || pattern == U"*.*"; }

}  // namespace

void SortInListOrder(std::vector<Text>& names) { platform::SortInListOrder(names); }

bool MatchesPattern(const Text& pattern, const Text& name) {
  if (pattern.empty()) return false;
  return MatchesEveryName(pattern) || MatchesLoweredPattern(TextLower(pattern), name);
}

FileList::FileList() : mask_(U"*.*") { last_error_ = platform::CurrentDirectory(directory_); }

FileList::FileList(const Text& directory) : mask_(U"*.*") {
  last_error_ = platform::AbsolutePath(directory, directory_);
}

ReadResult FileList::Create() {
  created_ = true;
  return ReRead();
}

ReadResult FileList::ReRead() {
  if (!created_) return ReadResult::kNotCreated;
  listing_failed_ = false;
  if (directory_.empty()) {
    if (!last_error_) last_error_ = std::make_error_code(std::errc::no_such_file_or_directory);
    return ReadResult::kFailed;
  }
  if (const std::error_code error = platform::ChangeDirectory(directory_)) {
    last_error_ = error;
    return ReadResult::kFailed;
  }
  std::vector<platform::DirectoryItem> items;
  if (const std::error_code error = platform::ListCurrentDirectory(items)) {
    last_error_ = error;
    listing_failed_ = true;
    return ReadResult::kFailed;
  }
  last_error_.clear();

  std::vector<Text> patterns = SplitMask(mask_);
  std::erase_if(patterns, [](const Text& pattern) { return pattern.empty(); });
  // With one pattern no name is listed twice: it can move into the list.
  const bool move_names = patterns.size() == 1;
  std::vector<Text> entries;
  std::vector<FileIdentity> identities;
  std::vector<bool> listed(items.size(), false);
  for (const Text& pattern : patterns) {
    const bool every_name = MatchesEveryName(pattern);
    const Text lowered_pattern = TextLower(pattern);
    for (std::size_t i = 0; i < items.size(); ++i) {
      platform::DirectoryItem& item = items[i];
      if (item.is_directory) continue;
      if (every_name || MatchesLoweredPattern(lowered_pattern, item.name)) {
        if (move_names) {
          entries.push_back(std::move(item.name));
        } else {
          entries.push_back(item.name);
        }
        identities.push_back(item.identity);
        listed[i] = true;
      }
    }
  }
  std::vector<Text> other_names;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!listed[i]) other_names.push_back(std::move(items[i].name));
  }
  platform::SortInListOrder(entries, &identities);
  entries_ = std::move(entries);
  identities_ = std::move(identities);
  other_names_ = std::move(other_names);
  return ReadResult::kRead;
}

ReadResult FileList::SetMask(const Text& text) {
  if (text == mask_) return ReadResult::kSameMask;
  mask_ = text;
  return ReRead();
}

}  // namespace tramsel
