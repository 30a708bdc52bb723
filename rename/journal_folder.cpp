// SPDX-License-Identifier: GPL-3.0-or-later
// The journal folder: its journals listed for the history, and pruned.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/journal_format.h"
#include "internal/journal_reader.h"
#include "internal/journal_records.h"
#include "internal/journal_shelf.h"
#include "internal/journal_store.h"
#include "internal/platform.h"
#include "rename/journal.h"

namespace tramsel {

using internal::FileNamePart;
using internal::IsJournalFileName;
using internal::JoinPath;
using internal::JournalFileHeld;
using internal::JournalFolder;
using internal::OpenedJournalFolder;
using internal::ReadEntry;
using internal::RecordSet;

std::error_code internal::ReadJournalFolder(JournalShelf& shelf) {
  shelf.entries.clear();
  shelf.problems.clear();
  // Reading makes and changes nothing: where there is no folder yet, no
  // pass was recorded.
  if (const std::error_code error = JournalFolder(shelf.folder, internal::FolderUse::kRead)) {
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  }
  std::vector<Text> names;
  OpenedJournalFolder folder;
  if (const std::error_code error = folder.OpenAndList(shelf.folder, names)) return error;
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const Text& name) { return !IsJournalFileName(name); }),
              names.end());
  std::sort(names.begin(), names.end(), std::greater<>());
  std::string bytes;
  RecordSet back;
  for (const Text& name : names) {
    JournalEntry entry;
    JournalProblem problem;
    if (ReadEntry(JoinPath(shelf.folder, name), &folder, false, entry, nullptr, nullptr, bytes,
                  back, problem) == JournalDefect::kNone) {
      // Only an unfinished journal can be held: a pass ends by finishing it.
      entry.running = !entry.finished && JournalFileHeld(entry.path);
      shelf.entries.push_back(std::move(entry));
    } else {
      shelf.problems.push_back(std::move(problem));
    }
  }
  return {};
}

std::vector<const JournalEntry*> internal::EntriesOf(const JournalShelf& shelf,
                                                     const FileIdentity& directory,
                                                     const Text& path) {
  std::vector<const JournalEntry*> entries;
  // By identity, so that any spelling of the path finds them; by path too,
  // for a directory whose device number changed (a disk plugged in again).
  // On the same device another number is another directory, one that now
  // stands where the pass's stood: its files' numbers can be the pass's
  // files' again.
  for (const JournalEntry& entry : shelf.entries) {
    const FileIdentity& was = entry.header.directory_identity;
    const bool replaced = was.Known() && directory.Known() && was.device == directory.device;
    if (was == directory || (entry.header.directory == path && !replaced))
      entries.push_back(&entry);
  }
  return entries;
}

std::error_code internal::CurrentDirectoryIdentity(FileIdentity& identity) {
  return internal::DirectoryIdentity(AsciiText("."), identity);
}

namespace internal {

namespace {

// What pruning knows of one journal: its header and its size.
struct ShelvedJournal {
  Text path;
  JournalHeader header;
  std::uint64_t size = 0;
  std::size_t pass = 0;  // the pass it stands with: its own index, an undo's pass's
  bool kept = true;
};

// The header alone, read as far as its "begin" line; false for a file that
// is not a journal of the user's.
bool ReadHeaderOf(const OpenedJournalFolder& folder, const Text& path, std::string& bytes,
                  ShelvedJournal& journal) {
  JournalFileCheck check = JournalFileCheck::kForeign;
  const Text name = FileNamePart(path);
  constexpr std::string_view kBegin = "\nbegin\n";
  std::string tail;
  std::size_t begin = std::string::npos;
  // Nearly every header fits the first block; long typed texts need more.
  for (std::size_t head_size = 4096; begin == std::string::npos; head_size *= 2) {
    if (folder.ReadFileEnds(name, head_size, 0, bytes, tail, journal.size, check) ||
        check != JournalFileCheck::kOwn)
      return false;
    begin = bytes.find(kBegin);
    if (begin == std::string::npos && bytes.size() < head_size) return false;
  }
  if (!ParseHeader(std::string_view(bytes).substr(0, begin + kBegin.size()), journal.header))
    return false;
  if (IdOfFileName(name) != journal.header.id) return false;
  journal.path = path;
  return true;
}

// An undo stands with the pass it took back (through undos of undos), and
// goes with it; one whose pass is gone stands with none (journals.size()).
// `journals` newest first by name.
void FindPasses(std::vector<ShelvedJournal>& journals) {
  for (std::size_t i = 0; i < journals.size(); ++i) {
    std::size_t at = i;
    for (std::size_t steps = 0; steps <= journals.size() && at != journals.size(); ++steps) {
      if (journals[at].header.command != JournalCommand::kUndo) break;
      const std::string& undoes = journals[at].header.undoes;
      // The pass is older than its undo: further on in the list.
      std::size_t pass = at + 1;
      while (pass < journals.size() && journals[pass].header.id != undoes) ++pass;
      at = pass;
    }
    journals[i].pass = at < journals.size() && journals[at].header.command != JournalCommand::kUndo
                           ? at
                           : journals.size();
  }
}

// The passes, most recent first: a pass is as recent as it or the latest
// undo of it began (journals are newest first by name, which is their
// start), so that taking a pass back, also in part, makes it as new as its
// undo.
std::vector<std::size_t> PassesByActivity(const std::vector<ShelvedJournal>& journals) {
  std::vector<std::size_t> latest(journals.size(), journals.size());
  for (std::size_t i = 0; i < journals.size(); ++i) {
    const std::size_t pass = journals[i].pass;
    if (pass != journals.size()) latest[pass] = std::min(latest[pass], i);
  }
  std::vector<std::size_t> passes;
  for (std::size_t i = 0; i < journals.size(); ++i) {
    if (journals[i].pass == i) passes.push_back(i);
  }
  std::sort(passes.begin(), passes.end(),
            [&latest](std::size_t a, std::size_t b) { return latest[a] < latest[b]; });
  return passes;
}

}  // namespace

void PruneJournals(const Text& folder, std::size_t passes_per_directory, std::uint64_t byte_bound) {
  std::vector<Text> names;
  // Opened once: a folder of a thousand journals is otherwise opened and
  // checked anew for every read and every removal.
  OpenedJournalFolder opened;
  if (opened.OpenAndList(folder, names)) return;
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const Text& name) { return !IsJournalFileName(name); }),
              names.end());
  std::sort(names.begin(), names.end(), std::greater<>());  // newest first
  std::vector<ShelvedJournal> journals;
  std::uint64_t total = 0;
  std::string bytes;
  for (const Text& name : names) {
    ShelvedJournal journal;
    // A file that is not a journal of ours is left alone, and only weighs.
    const bool readable = ReadHeaderOf(opened, JoinPath(folder, name), bytes, journal);
    total += journal.size;
    if (readable) journals.push_back(std::move(journal));
  }
  FindPasses(journals);
  const std::vector<std::size_t> passes = PassesByActivity(journals);
  // Each directory's most recent passes, the rest marked to go.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> counts;  // per directory
  std::vector<bool> newest(journals.size(), false);
  for (const std::size_t i : passes) {
    const FileIdentity& directory = journals[i].header.directory_identity;
    std::size_t& count = counts[{directory.device, directory.file}];
    newest[i] = count == 0;
    journals[i].kept = ++count <= passes_per_directory;
  }
  // A journal held by a running pass or by the undo taking it back stays,
  // and still weighs.
  const auto remove_one = [&](ShelvedJournal& journal) {
    journal.kept = false;
    if (!opened.RemoveUnlocked(FileNamePart(journal.path))) total -= journal.size;
  };
  const auto remove = [&](std::size_t pass) {
    for (ShelvedJournal& journal : journals) {
      if (journal.pass == pass) remove_one(journal);
    }
  };
  for (ShelvedJournal& journal : journals) {
    if (journal.pass == journals.size()) remove_one(journal);
  }
  for (auto i = passes.rbegin(); i != passes.rend(); ++i) {
    if (!journals[*i].kept) remove(*i);
  }
  // Over the bound, the least recent passes go first, never a directory's
  // most recent.
  for (auto i = passes.rbegin(); i != passes.rend() && total > byte_bound; ++i) {
    if (journals[*i].kept && !newest[*i]) remove(*i);
  }
}

}  // namespace internal

}  // namespace tramsel
