// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/file_list.h"

#include <utility>

#include "internal/platform.h"
#include "internal/worker_thread.h"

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
      // Remembers the star and lets it match nothing at first.
      star = p++;
      resume = n;
    } else if (star != Text::npos) {
      // Lets the last star take one more character and tries again. For "*ab" and "aab", the
      // second "a" fails against "b", the star takes the first "a", and the rest matches.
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

// Keeps empty parts: "a;;b" gives three patterns and an empty mask gives one empty pattern. The
// caller skips them.
std::vector<Text> SplitMask(const Text& mask) {
  std::vector<Text> patterns;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = mask.find(U';', begin);
    // For the last part end is npos, and substr cuts the oversized length at the end of the mask.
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
  // "read*.*" is tried again as "read*", which matches README.
  return size >= 2 && lowered_pattern.compare(size - 2, 2, U".*") == 0 &&
         MatchesLowered(lowered_pattern.substr(0, size - 2), lowered_name);
}

bool MatchesEveryName(const Text& pattern) { return OnlyStars(pattern) || pattern == U"*.*"; }

}  // namespace

void SortInListOrder(std::vector<Text>& names) { internal::SortInListOrder(names); }

bool MatchesPattern(const Text& pattern, const Text& name) {
  if (pattern.empty()) return false;
  return MatchesEveryName(pattern) || MatchesLoweredPattern(TextLower(pattern), name);
}

// An error stays in last_error_ until ReRead, which reports it if directory_ is empty.
FileList::FileList() : mask_(U"*.*") { last_error_ = internal::CurrentDirectory(directory_); }

FileList::FileList(const Text& directory) : mask_(U"*.*") {
  last_error_ = internal::AbsolutePath(directory, directory_);
}

ReadResult FileList::Create() {
  created_ = true;
  return ReRead();
}

ReadResult FileList::Open(const Text& directory) {
  Text absolute;
  if (const std::error_code error = internal::AbsolutePath(directory, absolute)) {
    last_error_ = error;
    listing_failed_ = false;
    return ReadResult::kFailed;
  }
  Text previous = std::exchange(directory_, std::move(absolute));
  const ReadResult result = ReRead();
  if (result == ReadResult::kFailed) {
    // The renames name files relative to the current directory: it must be
    // the listed one again. Should that be gone too, the next read says so.
    directory_ = std::move(previous);
    static_cast<void>(internal::ChangeDirectory(directory_));
  }
  return result;
}

// On failure the previous entries stay in place, because the members are replaced only at the end.
ReadResult FileList::ReRead() {
  if (!created_) return ReadResult::kNotCreated;
  listing_failed_ = false;
  if (directory_.empty()) {
    if (!last_error_) last_error_ = std::make_error_code(std::errc::no_such_file_or_directory);
    return ReadResult::kFailed;
  }
  // Moves the whole process into the directory, since the listing below reads the current one.
  if (const std::error_code error = internal::ChangeDirectory(directory_)) {
    last_error_ = error;
    return ReadResult::kFailed;
  }
  // The list order's keys are made while the directory is read.
  internal::ListOrderMaker order_maker;
  internal::DirectoryListing listing;
  listing.order_maker = &order_maker;
  if (const std::error_code error = internal::ListCurrentDirectory(listing)) {
    last_error_ = error;
    listing_failed_ = true;
    return ReadResult::kFailed;
  }
  last_error_.clear();

  // Names are decoded only for a pattern that looks at them; the list keeps
  // the system's own bytes.
  const NativeNames& names = listing.names;
  std::vector<std::uint32_t> order;
  order.reserve(names.size());
  std::vector<bool> listed(names.size(), false);
  for (const Text& pattern : SplitMask(mask_)) {
    if (pattern.empty()) continue;
    const bool every_name = MatchesEveryName(pattern);
    const Text lowered_pattern = TextLower(pattern);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (listing.is_directory[i]) continue;
      if (every_name || MatchesLoweredPattern(lowered_pattern, names[i])) {
        // A name is added once for each pattern it matches: with "*.txt;a*", a.txt goes into order
        // twice.
        order.push_back(static_cast<std::uint32_t>(i));
        listed[i] = true;
      }
    }
  }
  // Directories were skipped above and so end up here, together with files that no pattern
  // matched.
  std::vector<std::uint32_t> others;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!listed[i]) others.push_back(static_cast<std::uint32_t>(i));
  }
  // Must come before both gathers, which read order to place their results.
  order_maker.Sort(names, order);
  // Two gathers through memory far apart: each on a thread.
  std::vector<FileIdentity> identities(order.size());
  internal::WorkerThread gather([&](const std::stop_token&) {
    for (std::size_t k = 0; k < order.size(); ++k) identities[k] = listing.identities[order[k]];
  });
  NativeNames entries = names.Select(order);
  // Until this returns, the thread still writes identities and reads order and listing.
  gather.Join();
  // Names and identities were gathered by the same order, so equal positions mean the same file;
  // replace them together.
  entries_ = std::move(entries);
  identities_ = std::move(identities);
  other_names_ = names.Select(others);
  return ReadResult::kRead;
}

ReadResult FileList::SetMask(const Text& text) {
  if (text == mask_) return ReadResult::kSameMask;
  // Stored before reading, so the new mask stays even if ReRead fails or Create has not run yet.
  mask_ = text;
  return ReRead();
}

}  // namespace tramsel
