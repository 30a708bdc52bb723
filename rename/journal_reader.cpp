// SPDX-License-Identifier: GPL-3.0-or-later
// The journal read as untrusted input: a line that is not as the writer
// makes it, or a header that lacks what its command needs, is damage.
#include "internal/journal_reader.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "internal/journal_format.h"
#include "internal/platform.h"
#include "rename/control_table.h"

namespace tramsel {

using internal::RecordSet;

namespace internal {

void RecordSet::Add(const RecordSet& other) {
  if (other.runs_.empty()) return;
  std::vector<Run> merged;
  merged.reserve(runs_.size() + other.runs_.size());
  std::size_t i = 0, j = 0;
  while (i < runs_.size() || j < other.runs_.size()) {
    const bool mine =
        j == other.runs_.size() || (i < runs_.size() && runs_[i].first < other.runs_[j].first);
    const Run next = mine ? runs_[i++] : other.runs_[j++];
    if (!merged.empty() && next.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, next.last);
    } else {
      merged.push_back(next);
    }
  }
  runs_ = std::move(merged);
}

void RecordSet::Remove(const RecordSet& other) {
  if (other.runs_.empty() || runs_.empty()) return;
  std::vector<Run> kept;
  std::size_t j = 0;
  for (Run run : runs_) {
    while (j < other.runs_.size() && other.runs_[j].last < run.first) ++j;
    std::size_t k = j;
    bool left = true;
    while (k < other.runs_.size() && other.runs_[k].first <= run.last) {
      const Run& cut = other.runs_[k];
      if (cut.first > run.first) kept.push_back({run.first, cut.first - 1});
      if (cut.last >= run.last) {
        left = false;
        break;
      }
      run.first = cut.last + 1;
      ++k;
    }
    if (left) kept.push_back(run);
  }
  runs_ = std::move(kept);
}

bool RecordSet::Contains(std::size_t index) const {
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                      [](std::size_t i, const Run& run) { return i < run.first; });
  return after != runs_.begin() && std::prev(after)->last >= index;
}

bool RecordSet::CoversBelow(std::size_t count) const {
  return count == 0 ||
         (!runs_.empty() && runs_.front().first == 0 && runs_.front().last + 1 >= count);
}

std::size_t RecordSet::Count() const {
  std::size_t count = 0;
  for (const Run& run : runs_) count += run.last - run.first + 1;
  return count;
}

RecordSet RecordSet::Of(std::vector<std::size_t> indices) {
  std::sort(indices.begin(), indices.end());
  std::vector<Run> runs;
  for (const std::size_t index : indices) {
    if (!runs.empty() && index <= runs.back().last + 1) {
      runs.back().last = std::max(runs.back().last, index);
    } else {
      runs.push_back({index, index});
    }
  }
  return RecordSet(std::move(runs));
}

}  // namespace internal

std::size_t JournalEntry::Asked() const {
  if (!finished) return planned;
  return std::min(planned, tally.renamed + tally.failed - std::min(tally.failed, unrecorded));
}

namespace internal {

namespace {

// Whether a refused rename was recorded before it was asked for: every
// rename is whose names are acceptable (AppendRecordLines) and whose new
// name fits a directory entry (longer ones are refused as they are made).
bool WasRecorded(const Outcome& failure) {
  return internal::IsAcceptableNewName(failure.old_name) &&
         internal::IsAcceptableNewName(failure.new_name) &&
         internal::FitsDirectoryEntry(NativeView(ToNative(failure.new_name)));
}

// The header's slots of lines that may come only once.
enum Slot {
  kId,
  kTime,
  kDirectory,
  kDirectoryIdentity,
  kCommand,
  kMask,
  kName,
  kPhotos,
  kUndoes,
  kSlots
};
constexpr int kRepeats = -1;

// Which commands a header line belongs to; all but kAny come after the
// command's line.
enum class For { kAny, kPass, kByDate, kUndo, kNotUndo };

class JournalParser {
 public:
  JournalParser(JournalEntry& entry, std::vector<std::size_t>* record_lines,
                std::vector<std::size_t>* failure_lines)
      : entry(entry), record_lines(record_lines), failure_lines(failure_lines) {}

  JournalEntry& entry;
  std::vector<std::size_t>* record_lines;  // kept for an undo only
  std::vector<std::size_t>* failure_lines;
  std::size_t line_number = 0;
  RecordSet back;
  std::optional<std::size_t> declared_records;

  using Line = std::vector<std::string_view>;
  struct HeaderKey {
    std::string_view key;
    std::size_t fields;
    int slot;  // or kRepeats
    For command;
    bool (JournalParser::*read)(const Line& fields);
  };
  static const HeaderKey kHeaderKeys[11];

  // A status line's word, and what it takes; `records` is how many records
  // the journal holds, when known.
  struct StatusKey {
    std::string_view word;
    std::size_t fields;  // 0: the reader counts them
    bool before_end;     // only before the line of how the pass ended
    bool needs_records;  // the count of records, from the lines or the end line
    bool (JournalParser::*read)(const Line& fields, std::size_t offset, std::size_t records);
  };
  static const StatusKey kStatusKeys[7];

  bool Header(std::string_view line) {
    const Line fields = Fields(line);
    const auto key = std::find_if(std::begin(kHeaderKeys), std::end(kHeaderKeys),
                                  [&](const HeaderKey& k) { return k.key == fields[0]; });
    if (key == std::end(kHeaderKeys) || fields.size() != key->fields) return false;
    if (key->command != For::kAny && !Belongs(key->command)) return false;
    if (key->slot != kRepeats) {
      if (seen_[key->slot]) return false;
      seen_[key->slot] = true;
    }
    return (this->*key->read)(fields);
  }

  // Checked as RecordAt reads it, without a Text or a vector a line: a
  // journal holds a line for each file.
  bool Record(std::string_view line, std::size_t offset) {
    std::string_view fields[4];
    if (!SplitFields(line, fields, 4) || fields[0] != "r") return false;
    std::uint64_t file = 0;
    if (!ParseNumber(fields[1], file) || !ParseAcceptableName(fields[2], name_scratch) ||
        !ParseAcceptableName(fields[3], name_scratch))
      return false;
    ++entry.planned;
    if (record_lines != nullptr) record_lines->push_back(offset);
    return true;
  }

  // Status lines: how the pass ended, then the undos' marks.
  bool Status(std::string_view line, std::size_t offset, std::optional<std::size_t> records) {
    const Line fields = Fields(line);
    if (fields.size() < 2 || fields[0] != "=") return false;
    const auto key = std::find_if(std::begin(kStatusKeys), std::end(kStatusKeys),
                                  [&](const StatusKey& k) { return k.word == fields[1]; });
    if (key == std::end(kStatusKeys)) return false;
    if (key->fields != 0 && fields.size() != key->fields) return false;
    if (key->before_end && entry.finished) return false;
    if (!key->needs_records) return (this->*key->read)(fields, offset, 0);
    if (!records) records = declared_records;
    // An index is only checked against a count of records that is known.
    if (!records) {
      needs_whole = true;
      return false;
    }
    return (this->*key->read)(fields, offset, *records);
  }

  // Ends a parse: what the marks say of the pass.
  void Settle() {
    entry.back = back.Count();
    entry.undone = !back.Empty() && back.CoversBelow(entry.Asked());
  }

  // kNone, or kDamaged with line_number set.
  JournalDefect Parse(std::string_view bytes) {
    records_known_ = true;
    bool in_status = false;
    std::size_t at = 0;
    const std::string_view complete = CompleteLines(bytes);
    while (at < complete.size()) {
      const std::size_t end = complete.find('\n', at);
      const std::string_view line = complete.substr(at, end - at);
      ++line_number;
      bool ok;
      if (line_number == 1) {
        ok = line == kJournalMagic;
      } else if (!begun_) {
        ok = Header(line);
      } else if (!in_status && line.starts_with("r ")) {
        ok = Record(line, at);
      } else {
        in_status = true;
        ok = Status(line, at, entry.planned);
      }
      if (!ok) return JournalDefect::kDamaged;
      at = end + 1;
    }
    if (!begun_) {
      ++line_number;
      return JournalDefect::kDamaged;
    }
    Settle();
    return JournalDefect::kNone;
  }

  // The header from the file's first bytes and the status lines from its
  // last: false when they do not tell all (a header longer than `head`, a
  // pass that never ended, which the count of its records needs, a journal
  // of an earlier version, anything that does not read as it should), and
  // the whole file is to be read.
  bool ParseEnds(std::string_view head, std::string_view tail) {
    std::size_t at = 0;
    const std::string_view header = CompleteLines(head);
    while (!begun_) {
      const std::size_t end = header.find('\n', at);
      if (end == std::string_view::npos) return false;
      const std::string_view line = header.substr(at, end - at);
      ++line_number;
      if (!(line_number == 1 ? line == kJournalMagic : Header(line))) return false;
      at = end + 1;
    }
    // The tail's first line may have begun before it.
    std::string_view lines = CompleteLines(tail);
    const std::size_t first_end = lines.find('\n');
    if (first_end == std::string_view::npos) return false;
    lines.remove_prefix(first_end + 1);
    // The status lines are the last, after a record.
    const auto line_start = [&lines](std::size_t line_end) {
      const std::size_t before = line_end >= 2 ? lines.rfind('\n', line_end - 2) : lines.npos;
      return before == std::string_view::npos ? 0 : before + 1;
    };
    std::size_t status = lines.size();
    while (status > 0) {
      const std::size_t start = line_start(status);
      if (!lines.substr(start).starts_with("= ")) break;
      if (start == 0) return false;  // they may go on before the tail
      status = start;
    }
    if (status == lines.size() || !lines.substr(line_start(status)).starts_with("r ")) return false;
    for (at = status; at < lines.size();) {
      const std::size_t end = lines.find('\n', at);
      if (!Status(lines.substr(at, end - at), at, std::nullopt)) return false;
      at = end + 1;
    }
    if (!entry.finished || !declared_records) return false;
    entry.planned = *declared_records;
    Settle();
    return true;
  }

  bool needs_whole = false;

 private:
  bool Belongs(For command) const {
    if (!seen_[kCommand]) return false;
    const JournalCommand is = entry.header.command;
    switch (command) {
      case For::kPass:
        return is == JournalCommand::kRenamePass;
      case For::kByDate:
        return is == JournalCommand::kRenameByDate;
      case For::kUndo:
        return is == JournalCommand::kUndo;
      case For::kNotUndo:
        return is != JournalCommand::kUndo;
      case For::kAny:
        break;
    }
    return true;
  }

  bool ReadId(const Line& fields) {
    if (!IsId(fields[1])) return false;
    entry.header.id = std::string(fields[1]);
    return true;
  }

  bool ReadTime(const Line& fields) {
    std::uint64_t time = 0;
    if (!ParseNumber(fields[1], time) || time > (std::uint64_t{1} << 62)) return false;
    entry.header.time = static_cast<std::int64_t>(time);
    return true;
  }

  bool ReadDirectory(const Line& fields) {
    return ParseText(fields[1], entry.header.directory) && !entry.header.directory.empty();
  }

  bool ReadDirectoryIdentity(const Line& fields) {
    FileIdentity& identity = entry.header.directory_identity;
    return ParseNumber(fields[1], identity.device) && ParseNumber(fields[2], identity.file);
  }

  bool ReadCommand(const Line& fields) {
    for (const JournalCommand command :
         {JournalCommand::kRenamePass, JournalCommand::kRenameByDate, JournalCommand::kUndo}) {
      if (fields[1] == CommandWord(command)) {
        entry.header.command = command;
        return true;
      }
    }
    return false;
  }

  bool ReadControl(const Line& fields) {
    Text value;
    if (!ParseText(fields[2], value)) return false;
    const Control* control = FindControl(fields[1]);
    return control != nullptr && SetValueText(*control, entry.header.controls, value);
  }

  bool ReadMask(const Line& fields) { return ParseText(fields[1], entry.header.mask); }
  bool ReadName(const Line& fields) { return ParseText(fields[1], entry.header.NameS); }
  bool ReadPhotos(const Line& fields) {
    entry.header.photos = true;
    return fields[1] == "1";
  }

  bool ReadUndoes(const Line& fields) {
    if (!IsId(fields[1])) return false;
    entry.header.undoes = std::string(fields[1]);
    return true;
  }

  bool ReadBegin(const Line&) {
    // Every header line that a command needs must have been there.
    for (const Slot slot : {kId, kTime, kDirectory, kDirectoryIdentity, kCommand}) {
      if (!seen_[slot]) return false;
    }
    if (entry.header.command == JournalCommand::kUndo && !seen_[kUndoes]) return false;
    begun_ = true;
    return true;
  }

  bool ReadFailed(const Line& fields, std::size_t offset, std::size_t) {
    Outcome failure;
    if (!ParseFailure(fields, failure)) return false;
    if (failure_lines != nullptr) failure_lines->push_back(offset);
    if (!WasRecorded(failure)) ++entry.unrecorded;
    return true;
  }

  // handled total renamed failed [records [unable not_renamed]]; the count
  // of records must be the journal's, where it holds them.
  bool ReadEnd(const Line& fields, std::size_t, std::size_t) {
    const std::size_t numbers = fields.size() - 2;
    const bool undo = entry.header.command == JournalCommand::kUndo;
    if (numbers != 4 && numbers != 5 && !(undo && numbers == 7)) return false;
    PassTally& tally = entry.tally;
    if (!ParseNumber(fields[2], tally.handled) || !ParseNumber(fields[3], tally.total) ||
        !ParseNumber(fields[4], tally.renamed) || !ParseNumber(fields[5], tally.failed))
      return false;
    if (numbers >= 5) {
      std::size_t declared = 0;
      if (!ParseNumber(fields[6], declared)) return false;
      if (records_known_ && entry.planned != declared) return false;
      declared_records = declared;
    }
    if (numbers == 7 &&
        (!ParseNumber(fields[7], tally.unable) || !ParseNumber(fields[8], tally.not_renamed)))
      return false;
    tally.undo_counts = numbers == 7;
    tally.stopped = fields[1] == "stopped";
    entry.finished = true;
    return true;
  }

  bool ReadMarks(const Line& fields, std::size_t, std::size_t records) {
    if (!IsId(fields[2])) return false;
    RecordSet marked;
    if (!ParseRuns(fields[3], records, marked)) return false;
    if (fields[1] == "back") {
      back.Add(marked);
    } else {
      back.Remove(marked);
    }
    return true;
  }

  // Written by earlier versions, for the whole pass at once.
  bool ReadWholeMark(const Line& fields, std::size_t, std::size_t records) {
    if (!IsId(fields[2])) return false;
    back = fields[1] == "undone" && records > 0 ? RecordSet({{0, records - 1}}) : RecordSet();
    return true;
  }

  bool begun_ = false;
  bool seen_[kSlots] = {};
  // Whether entry.planned counts the journal's records: it does when the
  // lines are read whole.
  bool records_known_ = false;
  NativeString name_scratch;
};

const JournalParser::HeaderKey JournalParser::kHeaderKeys[11] = {
    {"id", 2, kId, For::kAny, &JournalParser::ReadId},
    {"time", 2, kTime, For::kAny, &JournalParser::ReadTime},
    {"directory", 2, kDirectory, For::kAny, &JournalParser::ReadDirectory},
    {"directory-identity", 3, kDirectoryIdentity, For::kAny, &JournalParser::ReadDirectoryIdentity},
    {"command", 2, kCommand, For::kAny, &JournalParser::ReadCommand},
    {"control", 3, kRepeats, For::kPass, &JournalParser::ReadControl},
    {"mask", 2, kMask, For::kNotUndo, &JournalParser::ReadMask},
    {"name", 2, kName, For::kByDate, &JournalParser::ReadName},
    {"photos", 2, kPhotos, For::kByDate, &JournalParser::ReadPhotos},
    {"undoes", 2, kUndoes, For::kUndo, &JournalParser::ReadUndoes},
    {"begin", 1, kRepeats, For::kAny, &JournalParser::ReadBegin},
};

const JournalParser::StatusKey JournalParser::kStatusKeys[7] = {
    {"failed", 6, true, false, &JournalParser::ReadFailed},
    {"end", 0, true, false, &JournalParser::ReadEnd},
    {"stopped", 0, true, false, &JournalParser::ReadEnd},
    {"back", 4, false, true, &JournalParser::ReadMarks},
    {"out", 4, false, true, &JournalParser::ReadMarks},
    {"undone", 3, false, true, &JournalParser::ReadWholeMark},
    {"restored", 3, false, true, &JournalParser::ReadWholeMark},
};

}  // namespace

JournalDefect ReadEntry(const Text& path, const OpenedJournalFolder* folder, bool whole,
                        JournalEntry& entry, std::vector<std::size_t>* record_lines,
                        std::vector<std::size_t>* failure_lines, std::string& bytes,
                        RecordSet& back, JournalProblem& problem) {
  problem = {path, JournalDefect::kNone, 0, {}, false};
  JournalFileCheck check = JournalFileCheck::kForeign;
  const auto fail = [&](JournalDefect defect) {
    problem.defect = defect;
    problem.not_a_regular_file = check == JournalFileCheck::kNotRegular;
    if (record_lines != nullptr) record_lines->clear();
    if (failure_lines != nullptr) failure_lines->clear();
    return defect;
  };
  bool parsed = false;
  bool have_whole = false;
  if (!whole) {
    std::string tail;
    std::uint64_t size = 0;
    problem.code = folder != nullptr
                       ? folder->ReadFileEnds(FileNamePart(path), kJournalEndBytes,
                                              kJournalEndBytes, bytes, tail, size, check)
                       : ReadJournalFileEnds(path, kJournalEndBytes, kJournalEndBytes, bytes, tail,
                                             size, check);
    if (problem.code) return fail(JournalDefect::kUnreadable);
    if (check != JournalFileCheck::kOwn) return fail(JournalDefect::kForeign);
    have_whole = tail.empty();
    if (!have_whole) {
      entry = {};
      JournalParser ends{entry, nullptr, nullptr};
      parsed = ends.ParseEnds(bytes, WithoutTrailingNuls(tail));
      if (parsed) back = std::move(ends.back);
    }
  }
  if (!parsed) {
    if (!have_whole) {
      problem.code = folder != nullptr ? folder->ReadFile(FileNamePart(path), bytes, check)
                                       : ReadJournalFile(path, bytes, check);
      if (problem.code) return fail(JournalDefect::kUnreadable);
      if (check != JournalFileCheck::kOwn) return fail(JournalDefect::kForeign);
    }
    entry = {};
    JournalParser parser{entry, record_lines, failure_lines};
    if (parser.Parse(WithoutTrailingNuls(bytes)) != JournalDefect::kNone) {
      problem.line = parser.line_number;
      return fail(JournalDefect::kDamaged);
    }
    back = std::move(parser.back);
  }
  entry.path = path;
  // The file's name carries the id: a journal copied under another name is
  // not followed.
  const Text name = FileNamePart(path);
  if (!IsJournalFileName(name) || IdOfFileName(name) != entry.header.id) {
    check = JournalFileCheck::kForeign;
    return fail(JournalDefect::kForeign);
  }
  return JournalDefect::kNone;
}

bool ParseHeader(std::string_view bytes, JournalHeader& header) {
  JournalEntry entry;
  JournalParser parser{entry, nullptr, nullptr};
  if (parser.Parse(bytes) != JournalDefect::kNone) return false;
  header = std::move(entry.header);
  return true;
}

}  // namespace internal

using internal::Fields;
using internal::ParseFailure;
using internal::ParseName;
using internal::ParseNumber;
using internal::ParseText;
using internal::SplitFields;

JournalRecord Journal::RecordAt(std::size_t index) const {
  const std::size_t at = record_lines_[index];
  const std::size_t end = bytes_.find('\n', at);
  const std::vector<std::string_view> fields =
      Fields(std::string_view(bytes_).substr(at, end - at));
  JournalRecord record;
  // Checked when the journal was read.
  ParseNumber(fields[1], record.identity.file);
  record.identity.device = entry_.header.directory_identity.device;
  ParseText(fields[2], record.old_name);
  ParseText(fields[3], record.new_name);
  return record;
}

std::uint64_t internal::NativeRecordAt(const Journal& journal, std::size_t index,
                                       NativeString& old_name, NativeString& new_name) {
  const std::size_t at = journal.record_lines_[index];
  const std::size_t end = journal.bytes_.find('\n', at);
  std::string_view fields[4];
  // Checked when the journal was read.
  SplitFields(std::string_view(journal.bytes_).substr(at, end - at), fields, 4);
  std::uint64_t file = 0;
  ParseNumber(fields[1], file);
  ParseName(fields[2], old_name);
  ParseName(fields[3], new_name);
  return file;
}

bool Journal::IsBack(std::size_t index) const { return internal::BackOf(*this).Contains(index); }

std::vector<Outcome> Journal::Failures() const {
  std::vector<Outcome> failures(failure_lines_.size());
  for (std::size_t i = 0; i < failure_lines_.size(); ++i) {
    const std::size_t at = failure_lines_[i];
    const std::size_t end = bytes_.find('\n', at);
    // Checked when the journal was read.
    ParseFailure(Fields(std::string_view(bytes_).substr(at, end - at)), failures[i]);
  }
  return failures;
}

JournalDefect Journal::Read(const Text& path, Journal& journal, JournalProblem& problem) {
  journal.record_lines_.clear();
  journal.failure_lines_.clear();
  // A new set: copies of the journal as it was keep theirs.
  auto back = std::make_shared<RecordSet>();
  journal.back_ = back;
  return ReadEntry(path, nullptr, true, journal.entry_, &journal.record_lines_,
                   &journal.failure_lines_, journal.bytes_, *back, problem);
}

const RecordSet& internal::BackOf(const Journal& journal) {
  static const RecordSet kNone;
  return journal.back_ ? *journal.back_ : kNone;
}

}  // namespace tramsel
