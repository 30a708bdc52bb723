// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/journal.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

#include "internal/journal_blocks.h"
#include "internal/journal_store.h"
#include "internal/platform.h"
#include "internal/tuning.h"
#include "internal/worker_thread.h"

// The format, one line per item, every line ending in "\n":
//
//   tramsel-journal 1
//   id 3f9a1c2e
//   time 1766275954
//   directory :/home/user/Photos
//   directory-identity 2049 1835011
//   command pass | by-date | undo
//   control CoNahradit :_            (a pass: the thirteen controls)
//   mask :*.*
//   name :Name                       (a rename by date)
//   undoes 7c01d2aa                  (an undo)
//   begin
//   r 1835377 :old :new              one per planned rename, file number
//   = failed target-exists - :old :new   one per refused or failed rename,
//                                    with the system's code (g17, s5) or "-"
//   = end 10 10 9 1 10               handled, total, renamed, failed, records
//   = end 10 10 9 1 10 2 0           (an undo: also files it could not take
//                                    back, files the pass had not renamed)
//   = stopped 4 10 4 0 5             (instead of end)
//   = back 5be0a913 0-3,5,7-9        records an undo brought home
//   = out 71aa0c3d 2-3               records sent out again (an undo of it)
//
// Journals of earlier versions end "= end" with four numbers, and mark a
// whole pass at once: "= undone <id>", "= restored <id>".
//
// A text is ":" and its bytes, where a byte up to the blank, DEL and "%"
// are "%XX"; a byte that is not UTF-8 (a placeholder of Text) is "%XX" too,
// and a code point that UTF-8 cannot hold is "%{XXXX}". Names survive byte
// for byte. A last line without its "\n", or only NUL bytes after the last
// line (what a power loss can leave), is a write that never completed: the
// renames it would have covered were never asked for.

namespace tramsel {

namespace {

constexpr std::string_view kMagic = "tramsel-journal 1";
constexpr std::string_view kSuffix = ".journal";
// YYYYMMDD-HHMMSS-uuuuuu-<id>.journal: the name sorts by time.
constexpr std::size_t kIdLength = 8;
constexpr std::size_t kIdAt = 23;
constexpr std::size_t kFileNameLength = kIdAt + kIdLength + kSuffix.size();

constexpr char kHex[] = "0123456789abcdef";

void AppendByteEscape(unsigned char byte, std::string& out) {
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

void AppendEscaped(char32_t c, std::string& out) {
  if (c < 0x80) {
    if (c <= 0x20 || c == 0x7F || c == U'%') {
      AppendByteEscape(static_cast<unsigned char>(c), out);
    } else {
      out += static_cast<char>(c);
    }
  } else if (IsPlaceholder(c)) {
    AppendByteEscape(static_cast<unsigned char>(c - 0xDC00), out);
  } else if (!IsScalarValue(c)) {
    out += "%{";
    char digits[16];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(c), 16);
    out.append(digits, end.ptr);
    out += '}';
  } else {
    AppendUtf8(c, out);
  }
}

void AppendText(const Text& text, std::string& out) {
  out += ':';
  for (const char32_t c : text) AppendEscaped(c, out);
}

// Names go in without being decoded: runs that need no escape are copied
// as they are, and so is every valid UTF-8 sequence.
void AppendName(NativeView name, std::string& out) {
  out += ':';
  AppendEscapedName(
      name, [](char32_t c) { return c > 0x20 && c < 0x7F && c != U'%'; }, IsScalarValue,
      AppendEscaped, out);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The escape at field[at] ("%XX" or "%{XXXX}") as AppendEscaped wrote it:
// its character (a byte of 0x80 or more as its placeholder) and where the
// field goes on after it; false for anything AppendEscaped cannot write.
bool ParseEscape(std::string_view field, std::size_t at, char32_t& c, std::size_t& next) {
  if (at + 1 < field.size() && field[at + 1] == '{') {
    const std::size_t close = field.find('}', at + 2);
    if (close == std::string_view::npos) return false;
    std::uint32_t value = 0;
    const char* first = field.data() + at + 2;
    const char* last = field.data() + close;
    const auto parsed = std::from_chars(first, last, value, 16);
    if (first == last || parsed.ptr != last || parsed.ec != std::errc()) return false;
    if (IsScalarValue(value) || IsPlaceholder(value)) return false;
    c = static_cast<char32_t>(value);
    next = close + 1;
    return true;
  }
  if (at + 2 >= field.size()) return false;
  const int high = HexValue(field[at + 1]);
  const int low = HexValue(field[at + 2]);
  if (high < 0 || low < 0) return false;
  const auto byte = static_cast<unsigned char>(high * 16 + low);
  c = byte < 0x80 ? static_cast<char32_t>(byte) : static_cast<char32_t>(0xDC00 + byte);
  next = at + 3;
  return true;
}

// The inverse of AppendText; false for anything AppendText cannot write.
bool ParseText(std::string_view field, Text& text) {
  if (field.empty() || field.front() != ':') return false;
  field.remove_prefix(1);
  text.clear();
  std::size_t i = 0;
  while (i < field.size()) {
    const std::size_t escape = field.find('%', i);
    const std::size_t run_end = escape == std::string_view::npos ? field.size() : escape;
    if (run_end > i) {
      const std::string_view run = field.substr(i, run_end - i);
      for (const char c : run) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
      }
      const Text decoded = FromUtf8(run);
      // Raw bytes are valid UTF-8 only; anything else was escaped.
      if (std::any_of(decoded.begin(), decoded.end(), IsPlaceholder)) return false;
      text += decoded;
    }
    if (escape == std::string_view::npos) break;
    char32_t c = 0;
    if (!ParseEscape(field, escape, c, i)) return false;
    text += c;
  }
  return true;
}

// ParseText and ToNative in one go, into `name` (replaced): the same check,
// and no Text on the way where names are bytes.
bool ParseName(std::string_view field, NativeString& name) {
#ifdef _WIN32
  Text text;
  if (!ParseText(field, text)) return false;
  ToNative(text, name);
  return true;
#else
  name.clear();
  if (field.empty() || field.front() != ':') return false;
  field.remove_prefix(1);
  std::size_t copied = 0;  // raw bytes before it are in `name`
  std::size_t i = 0;
  while (i < field.size()) {
    const auto byte = static_cast<unsigned char>(field[i]);
    if (byte != '%') {
      if (byte <= 0x20 || byte == 0x7F) return false;
      if (byte < 0x80) {
        ++i;
        continue;
      }
      // Raw bytes are valid UTF-8 only; anything else was escaped.
      char32_t c = 0;
      i += Utf8CharacterAt(field, i, c);
      if (IsPlaceholder(c)) return false;
      continue;
    }
    name.append(field.substr(copied, i - copied));
    char32_t c = 0;
    if (!ParseEscape(field, i, c, i)) return false;
    // As ToNative writes it: a placeholder as its byte again.
    AppendUtf8(c, name);
    copied = i;
  }
  name.append(field.substr(copied));
  return true;
#endif
}

// A record's name as read: one that could lead out of the directory is no
// name we wrote. `scratch` is a buffer for the name.
bool ParseAcceptableName(std::string_view field, NativeString& scratch) {
#ifdef _WIN32
  (void)scratch;
  Text text;
  return ParseText(field, text) && internal::IsAcceptableNewName(text);
#else
  return ParseName(field, scratch) && internal::IsAcceptableNewName(NativeView(scratch));
#endif
}

template <typename Number>
bool ParseNumber(std::string_view field, Number& number) {
  if (field.empty() || field.front() == '+' || field.front() == '-') return false;
  const auto parsed = std::from_chars(field.data(), field.data() + field.size(), number);
  return parsed.ec == std::errc() && parsed.ptr == field.data() + field.size();
}

void AppendNumber(std::uint64_t number, std::string& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, end.ptr);
}

// Splits a line of exactly `count` fields at single blanks into `fields`;
// false for any other count.
bool SplitFields(std::string_view line, std::string_view* fields, std::size_t count) {
  std::size_t begin = 0;
  for (std::size_t k = 0; k + 1 < count; ++k) {
    const std::size_t blank = line.find(' ', begin);
    if (blank == std::string_view::npos) return false;
    fields[k] = line.substr(begin, blank - begin);
    begin = blank + 1;
  }
  fields[count - 1] = line.substr(begin);
  return fields[count - 1].find(' ') == std::string_view::npos;
}

// Splits a line at single blanks.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', begin);
    fields.push_back(line.substr(begin, blank - begin));
    if (blank == std::string_view::npos) return fields;
    begin = blank + 1;
  }
}

struct TextControl {
  std::string_view name;
  Text ControlValues::*field;
};

constexpr TextControl kTextControls[] = {
    {"CoNahradit", &ControlValues::CoNahradit},
    {"CimNahradit", &ControlValues::CimNahradit},
    {"CoPredFrontBack", &ControlValues::CoPredFrontBack},
    {"LabeledEdit1", &ControlValues::LabeledEdit1},
    {"LabeledEdit2", &ControlValues::LabeledEdit2},
    {"LabeledEdit3", &ControlValues::LabeledEdit3},
    {"LabeledEdit4", &ControlValues::LabeledEdit4},
    {"LabeledEdit5", &ControlValues::LabeledEdit5},
    {"ZapisRadu", &ControlValues::ZapisRadu},
    {"LabeledEdit7", &ControlValues::LabeledEdit7},
    {"LabeledEdit8", &ControlValues::LabeledEdit8},
};

std::string HeaderText(const JournalHeader& header) {
  std::string out;
  out += kMagic;
  out += "\nid ";
  out += header.id;
  out += "\ntime ";
  AppendNumber(static_cast<std::uint64_t>(std::max<std::int64_t>(header.time, 0)), out);
  out += "\ndirectory ";
  AppendText(header.directory, out);
  out += "\ndirectory-identity ";
  AppendNumber(header.directory_identity.device, out);
  out += ' ';
  AppendNumber(header.directory_identity.file, out);
  out += "\ncommand ";
  out += CommandWord(header.command);
  out += '\n';
  switch (header.command) {
    case JournalCommand::kRenamePass:
      for (const TextControl& control : kTextControls) {
        out += "control ";
        out += control.name;
        out += ' ';
        AppendText(header.controls.*control.field, out);
        out += '\n';
      }
      out += "control RadioGroup1 ";
      AppendText(NumberToText(header.controls.RadioGroup1), out);
      out += "\ncontrol ZamenABFrontBack ";
      AppendText(AsciiText(header.controls.ZamenABFrontBack ? "1" : "0"), out);
      out += "\nmask ";
      AppendText(header.mask, out);
      out += '\n';
      break;
    case JournalCommand::kRenameByDate:
      out += "mask ";
      AppendText(header.mask, out);
      out += "\nname ";
      AppendText(header.NameS, out);
      out += '\n';
      break;
    case JournalCommand::kUndo:
      out += "undoes ";
      out += header.undoes;
      out += '\n';
      break;
  }
  out += "begin\n";
  return out;
}

bool IsId(std::string_view id) {
  return id.size() == kIdLength && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string NewId() {
  std::random_device random;
  std::mt19937_64 mix(
      (static_cast<std::uint64_t>(random()) << 32) ^ random() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string id;
  std::uint64_t bits = mix();
  for (std::size_t i = 0; i < kIdLength; ++i, bits >>= 4) id += kHex[bits & 0xF];
  return id;
}

std::string TwoDigits(unsigned value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// YYYYMMDD-HHMMSS-uuuuuu-<id>.journal, in UTC.
std::string FileNameFor(std::chrono::system_clock::time_point now, const std::string& id) {
  using namespace std::chrono;
  const auto micro = time_point_cast<microseconds>(now);
  const auto day = floor<days>(micro);
  const year_month_day date{day};
  const hh_mm_ss<microseconds> clock{micro - day};
  std::string name = std::to_string(static_cast<int>(date.year()));
  while (name.size() < 4) name.insert(0, 1, '0');
  name += TwoDigits(static_cast<unsigned>(date.month())) +
          TwoDigits(static_cast<unsigned>(date.day())) + '-' +
          TwoDigits(static_cast<unsigned>(clock.hours().count())) +
          TwoDigits(static_cast<unsigned>(clock.minutes().count())) +
          TwoDigits(static_cast<unsigned>(clock.seconds().count())) + '-';
  std::string fraction = std::to_string(clock.subseconds().count());
  while (fraction.size() < 6) fraction.insert(0, 1, '0');
  return name + fraction + '-' + id + std::string(kSuffix);
}

bool IsJournalFileName(const Text& name) {
  if (name.size() != kFileNameLength) return false;
  const std::string bytes = ToUtf8(name);
  if (bytes.size() != kFileNameLength || !bytes.ends_with(kSuffix)) return false;
  for (std::size_t i = 0; i < kIdAt; ++i) {
    const bool dash = i == 8 || i == 15 || i == kIdAt - 1;
    if (dash ? bytes[i] != '-' : (bytes[i] < '0' || bytes[i] > '9')) return false;
  }
  return IsId(std::string_view(bytes).substr(kIdAt, kIdLength));
}

std::string IdOfFileName(const Text& name) { return ToUtf8(name).substr(kIdAt, kIdLength); }

// The words of a failure line: why, and what the system said.
struct RefusalWord {
  Refusal refusal;
  std::string_view word;
};

constexpr RefusalWord kRefusalWords[] = {
    {Refusal::kTargetExists, "target-exists"},
    {Refusal::kUnacceptableName, "unacceptable-name"},
    {Refusal::kSourceMissing, "source-missing"},
    {Refusal::kOther, "other"},
    {Refusal::kNotTheSameFile, "not-the-same-file"},
    {Refusal::kNotRenamed, "not-renamed"},
    {Refusal::kRenamedAgain, "renamed-again"},
    {Refusal::kStickyDirectory, "sticky-directory"},
    {Refusal::kShotKept, "shot-kept"},
    {Refusal::kNone, "none"},
};

void AppendFailure(const Outcome& failure, std::string& out) {
  out += "= failed ";
  for (const RefusalWord& word : kRefusalWords) {
    if (word.refusal == failure.refusal) {
      out += word.word;
      break;
    }
  }
  const std::error_code code = failure.system_error;
  if (!code || code.value() < 0 ||
      (code.category() != std::generic_category() && code.category() != std::system_category())) {
    out += " -";
  } else {
    out += code.category() == std::generic_category() ? " g" : " s";
    AppendNumber(static_cast<std::uint64_t>(code.value()), out);
  }
  out += ' ';
  AppendText(failure.old_name, out);
  out += ' ';
  AppendText(failure.new_name, out);
  out += '\n';
}

// The fields of a failure line ("=", "failed", why, code, old, new).
bool ParseFailure(const std::vector<std::string_view>& fields, Outcome& failure) {
  failure = {};
  failure.kind = OutcomeKind::kFailed;
  const RefusalWord* word = std::find_if(std::begin(kRefusalWords), std::end(kRefusalWords),
                                         [&](const RefusalWord& w) { return w.word == fields[2]; });
  if (word == std::end(kRefusalWords)) return false;
  failure.refusal = word->refusal;
  const std::string_view code = fields[3];
  if (code != "-") {
    std::int32_t value = 0;
    if (code.size() < 2 || (code[0] != 'g' && code[0] != 's') ||
        !ParseNumber(code.substr(1), value))
      return false;
    failure.system_error =
        std::error_code(value, code[0] == 'g' ? std::generic_category() : std::system_category());
  }
  return ParseText(fields[4], failure.old_name) && ParseText(fields[5], failure.new_name);
}

}  // namespace

std::string_view CommandWord(JournalCommand command) {
  switch (command) {
    case JournalCommand::kRenamePass:
      return "pass";
    case JournalCommand::kRenameByDate:
      return "by-date";
    case JournalCommand::kUndo:
      return "undo";
  }
  return "pass";
}

// --- Reading ----------------------------------------------------------------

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

std::size_t JournalEntry::Asked() const {
  if (!finished) return planned;
  return std::min(planned, tally.renamed + tally.failed - std::min(tally.failed, unrecorded));
}

namespace {

// Whether a refused rename was recorded before it was asked for: every
// rename is whose names are acceptable (AppendRecordLines) and whose new
// name fits a directory entry (longer ones are refused as they are made).
bool WasRecorded(const Outcome& failure) {
  return internal::IsAcceptableNewName(failure.old_name) &&
         internal::IsAcceptableNewName(failure.new_name) &&
         internal::FitsDirectoryEntry(NativeView(ToNative(failure.new_name)));
}

}  // namespace

struct JournalParser {
  JournalParser(JournalEntry& entry, std::vector<std::size_t>* record_lines,
                std::vector<std::size_t>* failure_lines)
      : entry(entry), record_lines(record_lines), failure_lines(failure_lines) {}

  JournalEntry& entry;
  std::vector<std::size_t>* record_lines;  // kept for an undo only
  std::vector<std::size_t>* failure_lines;
  std::size_t line_number = 0;

  bool Header(std::string_view line, bool& begun, bool seen[8]) {
    const std::vector<std::string_view> fields = Fields(line);
    const std::string_view key = fields[0];
    JournalHeader& header = entry.header;
    const auto once = [&seen](int slot) {
      if (seen[slot]) return false;
      seen[slot] = true;
      return true;
    };
    if (key == "id" && fields.size() == 2 && IsId(fields[1]) && once(0)) {
      header.id = std::string(fields[1]);
    } else if (key == "time" && fields.size() == 2 && once(1)) {
      std::uint64_t time = 0;
      if (!ParseNumber(fields[1], time) || time > (std::uint64_t{1} << 62)) return false;
      header.time = static_cast<std::int64_t>(time);
    } else if (key == "directory" && fields.size() == 2 && once(2)) {
      if (!ParseText(fields[1], header.directory) || header.directory.empty()) return false;
    } else if (key == "directory-identity" && fields.size() == 3 && once(3)) {
      if (!ParseNumber(fields[1], header.directory_identity.device) ||
          !ParseNumber(fields[2], header.directory_identity.file))
        return false;
    } else if (key == "command" && fields.size() == 2 && once(4)) {
      if (fields[1] == "pass") {
        header.command = JournalCommand::kRenamePass;
      } else if (fields[1] == "by-date") {
        header.command = JournalCommand::kRenameByDate;
      } else if (fields[1] == "undo") {
        header.command = JournalCommand::kUndo;
      } else {
        return false;
      }
    } else if (key == "control" && fields.size() == 3 && seen[4] &&
               header.command == JournalCommand::kRenamePass) {
      Text value;
      if (!ParseText(fields[2], value)) return false;
      if (fields[1] == "RadioGroup1") {
        // As written: plain decimal, whatever number the caller held.
        const std::int32_t index = IntOrDefault(value, 0);
        if (NumberToText(index) != value) return false;
        header.controls.RadioGroup1 = index;
        return true;
      }
      if (fields[1] == "ZamenABFrontBack") {
        if (value != U"0" && value != U"1") return false;
        header.controls.ZamenABFrontBack = value == U"1";
        return true;
      }
      for (const TextControl& control : kTextControls) {
        if (control.name == fields[1]) {
          header.controls.*control.field = std::move(value);
          return true;
        }
      }
      return false;
    } else if (key == "mask" && fields.size() == 2 && seen[4] &&
               header.command != JournalCommand::kUndo && once(5)) {
      if (!ParseText(fields[1], header.mask)) return false;
    } else if (key == "name" && fields.size() == 2 && seen[4] &&
               header.command == JournalCommand::kRenameByDate && once(6)) {
      if (!ParseText(fields[1], header.NameS)) return false;
    } else if (key == "undoes" && fields.size() == 2 && seen[4] &&
               header.command == JournalCommand::kUndo && IsId(fields[1]) && once(7)) {
      header.undoes = std::string(fields[1]);
    } else if (key == "begin" && fields.size() == 1) {
      // Every header line that a command needs must have been there.
      if (!seen[0] || !seen[1] || !seen[2] || !seen[3] || !seen[4]) return false;
      if (header.command == JournalCommand::kUndo && !seen[7]) return false;
      begun = true;
    } else {
      return false;
    }
    return true;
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

  // Status lines: how the pass ended, then the undos' marks. `records` is
  // how many records the journal holds, when known.
  bool Status(std::string_view line, std::size_t offset, std::optional<std::size_t> records) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < 2 || fields[0] != "=") return false;
    if (fields[1] == "failed" && fields.size() == 6 && !entry.finished) {
      Outcome failure;
      if (!ParseFailure(fields, failure)) return false;
      if (failure_lines != nullptr) failure_lines->push_back(offset);
      if (!WasRecorded(failure)) ++entry.unrecorded;
      return true;
    }
    if ((fields[1] == "end" || fields[1] == "stopped") && !entry.finished) {
      // handled total renamed failed [records [unable not_renamed]]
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
        if (records && *records != declared) return false;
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
    if (!records) records = declared_records;
    if ((fields[1] == "back" || fields[1] == "out") && fields.size() == 4 && IsId(fields[2])) {
      // An index is only checked against a count of records that is known.
      if (!records) {
        needs_whole = true;
        return false;
      }
      RecordSet marked;
      if (!ParseRuns(fields[3], *records, marked)) return false;
      if (fields[1] == "back") {
        back.Add(marked);
      } else {
        back.Remove(marked);
      }
      return true;
    }
    // Written by earlier versions, for the whole pass at once.
    if ((fields[1] == "undone" || fields[1] == "restored") && fields.size() == 3 &&
        IsId(fields[2])) {
      if (!records) {
        needs_whole = true;
        return false;
      }
      back = fields[1] == "undone" && *records > 0 ? RecordSet({{0, *records - 1}}) : RecordSet();
      return true;
    }
    return false;
  }

  // "0-99,105,107-2000": increasing, apart, every index below `records`.
  static bool ParseRuns(std::string_view field, std::size_t records, RecordSet& set) {
    std::vector<RecordSet::Run> runs;
    std::size_t at = 0;
    for (;;) {
      const std::size_t comma = std::min(field.find(',', at), field.size());
      const std::string_view run = field.substr(at, comma - at);
      const std::size_t dash = run.find('-');
      RecordSet::Run parsed;
      if (!ParseNumber(run.substr(0, dash), parsed.first)) return false;
      parsed.last = parsed.first;
      if (dash != std::string_view::npos &&
          (!ParseNumber(run.substr(dash + 1), parsed.last) || parsed.last <= parsed.first))
        return false;
      if (parsed.last >= records) return false;
      // Runs that touch would have been written as one.
      if (!runs.empty() && parsed.first <= runs.back().last + 1) return false;
      runs.push_back(parsed);
      if (comma == field.size()) break;
      at = comma + 1;
    }
    set = RecordSet(std::move(runs));
    return true;
  }

  // Ends a parse: what the marks say of the pass.
  void Settle() {
    entry.back = back.Count();
    entry.undone = !back.Empty() && back.CoversBelow(entry.Asked());
  }

  // kNone, or kDamaged with line_number set.
  JournalDefect Parse(std::string_view bytes) {
    bool begun = false;
    bool in_status = false;
    bool seen[8] = {};
    std::size_t at = 0;
    const std::string_view complete = CompleteLines(bytes);
    while (at < complete.size()) {
      const std::size_t end = complete.find('\n', at);
      const std::string_view line = complete.substr(at, end - at);
      ++line_number;
      bool ok;
      if (line_number == 1) {
        ok = line == kMagic;
      } else if (!begun) {
        ok = Header(line, begun, seen);
      } else if (!in_status && line.starts_with("r ")) {
        ok = Record(line, at);
      } else {
        in_status = true;
        ok = Status(line, at, entry.planned);
      }
      if (!ok) return JournalDefect::kDamaged;
      at = end + 1;
    }
    if (!begun) {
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
    bool begun = false;
    bool seen[8] = {};
    std::size_t at = 0;
    const std::string_view header = CompleteLines(head);
    while (!begun) {
      const std::size_t end = header.find('\n', at);
      if (end == std::string_view::npos) return false;
      const std::string_view line = header.substr(at, end - at);
      ++line_number;
      if (!(line_number == 1 ? line == kMagic : Header(line, begun, seen))) return false;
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

  // What follows the last complete line is a write that never completed.
  static std::string_view CompleteLines(std::string_view bytes) {
    const std::size_t last_newline = bytes.rfind('\n');
    return last_newline == std::string_view::npos ? std::string_view()
                                                  : bytes.substr(0, last_newline + 1);
  }

  RecordSet back;
  std::optional<std::size_t> declared_records;
  bool needs_whole = false;
  NativeString name_scratch;
};

namespace {

// Bytes read from each end of a journal for the history: a header and the
// status lines are far shorter.
constexpr std::size_t kEndBytes = 16 * 1024;

// NUL bytes at the end are blocks that a power loss left unwritten.
std::string_view WithoutTrailingNuls(std::string_view bytes) {
  std::size_t size = bytes.size();
  while (size > 0 && bytes[size - 1] == '\0') --size;
  return bytes.substr(0, size);
}

// With `whole` the file is read whole (an undo needs its records); else,
// where they tell all, only its ends (what the history and the choice of a
// pass need).
// `folder`, when given, is the journal's folder opened already.
JournalDefect ReadEntry(const Text& path, const internal::OpenedJournalFolder* folder, bool whole,
                        JournalEntry& entry, std::vector<std::size_t>* record_lines,
                        std::vector<std::size_t>* failure_lines, std::string& bytes,
                        RecordSet& back, JournalProblem& problem) {
  problem = {path, JournalDefect::kNone, 0, {}};
  const auto fail = [&](JournalDefect defect) {
    problem.defect = defect;
    if (record_lines != nullptr) record_lines->clear();
    if (failure_lines != nullptr) failure_lines->clear();
    return defect;
  };
  internal::JournalFileCheck check = internal::JournalFileCheck::kForeign;
  bool parsed = false;
  bool have_whole = false;
  if (!whole) {
    std::string tail;
    std::uint64_t size = 0;
    problem.code = folder != nullptr ? folder->ReadFileEnds(internal::FileNamePart(path), kEndBytes,
                                                            kEndBytes, bytes, tail, size, check)
                                     : internal::ReadJournalFileEnds(path, kEndBytes, kEndBytes,
                                                                     bytes, tail, size, check);
    if (problem.code) return fail(JournalDefect::kUnreadable);
    if (check != internal::JournalFileCheck::kOwn) return fail(JournalDefect::kForeign);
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
      problem.code = folder != nullptr
                         ? folder->ReadFile(internal::FileNamePart(path), bytes, check)
                         : internal::ReadJournalFile(path, bytes, check);
      if (problem.code) return fail(JournalDefect::kUnreadable);
      if (check != internal::JournalFileCheck::kOwn) return fail(JournalDefect::kForeign);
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
  const Text name = internal::FileNamePart(path);
  if (!IsJournalFileName(name) || IdOfFileName(name) != entry.header.id)
    return fail(JournalDefect::kForeign);
  return JournalDefect::kNone;
}

}  // namespace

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

std::uint64_t Journal::NativeRecordAt(std::size_t index, NativeString& old_name,
                                      NativeString& new_name) const {
  const std::size_t at = record_lines_[index];
  const std::size_t end = bytes_.find('\n', at);
  std::string_view fields[4];
  // Checked when the journal was read.
  SplitFields(std::string_view(bytes_).substr(at, end - at), fields, 4);
  std::uint64_t file = 0;
  ParseNumber(fields[1], file);
  ParseName(fields[2], old_name);
  ParseName(fields[3], new_name);
  return file;
}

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
  journal.back_ = {};
  return ReadEntry(path, nullptr, true, journal.entry_, &journal.record_lines_,
                   &journal.failure_lines_, journal.bytes_, journal.back_, problem);
}

std::error_code ReadJournalFolder(JournalShelf& shelf) {
  shelf.entries.clear();
  shelf.problems.clear();
  // Reading makes and changes nothing: where there is no folder yet, no
  // pass was recorded.
  if (const std::error_code error =
          internal::JournalFolder(shelf.folder, internal::FolderUse::kRead)) {
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  }
  std::vector<Text> names;
  internal::OpenedJournalFolder folder;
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
    if (ReadEntry(internal::JoinPath(shelf.folder, name), &folder, false, entry, nullptr, nullptr,
                  bytes, back, problem) == JournalDefect::kNone) {
      // Only an unfinished journal can be held: a pass ends by finishing it.
      entry.running = !entry.finished && internal::JournalFileHeld(entry.path);
      shelf.entries.push_back(std::move(entry));
    } else {
      shelf.problems.push_back(std::move(problem));
    }
  }
  return {};
}

std::vector<const JournalEntry*> EntriesOf(const JournalShelf& shelf, const FileIdentity& directory,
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
bool ReadHeaderOf(const internal::OpenedJournalFolder& folder, const Text& path, std::string& bytes,
                  ShelvedJournal& journal) {
  internal::JournalFileCheck check = internal::JournalFileCheck::kForeign;
  const Text name = internal::FileNamePart(path);
  constexpr std::string_view kBegin = "\nbegin\n";
  std::string tail;
  std::size_t begin = std::string::npos;
  // Nearly every header fits the first block; long typed texts need more.
  for (std::size_t head_size = 4096; begin == std::string::npos; head_size *= 2) {
    if (folder.ReadFileEnds(name, head_size, 0, bytes, tail, journal.size, check) ||
        check != internal::JournalFileCheck::kOwn)
      return false;
    begin = bytes.find(kBegin);
    if (begin == std::string::npos && bytes.size() < head_size) return false;
  }
  JournalEntry entry;
  JournalParser parser{entry, nullptr, nullptr};
  if (parser.Parse(std::string_view(bytes).substr(0, begin + kBegin.size())) !=
      JournalDefect::kNone)
    return false;
  if (IdOfFileName(name) != entry.header.id) return false;
  journal.path = path;
  journal.header = std::move(entry.header);
  return true;
}

}  // namespace

void PruneJournals(const Text& folder, std::size_t passes_per_directory, std::uint64_t byte_bound) {
  std::vector<Text> names;
  // Opened once: a folder of a thousand journals is otherwise opened and
  // checked anew for every read and every removal.
  internal::OpenedJournalFolder opened;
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
    const bool readable = ReadHeaderOf(opened, internal::JoinPath(folder, name), bytes, journal);
    total += journal.size;
    if (readable) journals.push_back(std::move(journal));
  }
  // An undo stands with the pass it took back (through undos of undos), and
  // goes with it; one whose pass is gone goes too.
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
  // Each directory's newest passes, the rest marked to go.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> passes;  // per directory
  std::vector<bool> newest(journals.size(), false);
  for (std::size_t i = 0; i < journals.size(); ++i) {
    ShelvedJournal& journal = journals[i];
    if (journal.pass != i) continue;
    const FileIdentity& directory = journal.header.directory_identity;
    std::size_t& count = passes[{directory.device, directory.file}];
    newest[i] = count == 0;
    journal.kept = ++count <= passes_per_directory;
  }
  const auto remove = [&](std::size_t pass) {
    for (ShelvedJournal& journal : journals) {
      if (journal.pass != pass) continue;
      journal.kept = false;
      // A running pass holds its journal: that one stays, and still weighs.
      if (!opened.RemoveUnlocked(internal::FileNamePart(journal.path))) total -= journal.size;
    }
  };
  for (std::size_t i = journals.size(); i-- > 0;) {
    if (journals[i].pass == journals.size()) {
      if (!opened.RemoveUnlocked(internal::FileNamePart(journals[i].path)))
        total -= journals[i].size;
    } else if (journals[i].pass == i && !journals[i].kept) {
      remove(i);
    }
  }
  // Over the bound, the oldest passes go first, never a directory's newest.
  for (std::size_t i = journals.size(); i-- > 0 && total > byte_bound;) {
    if (journals[i].pass == i && journals[i].kept && !newest[i]) remove(i);
  }
}

std::error_code CurrentDirectoryIdentity(FileIdentity& identity) {
  return internal::DirectoryIdentity(AsciiText("."), identity);
}

namespace {

void AppendRuns(const RecordSet& set, std::string& out) {
  bool first = true;
  for (const RecordSet::Run& run : set.Runs()) {
    if (!first) out += ',';
    first = false;
    AppendNumber(run.first, out);
    if (run.last != run.first) {
      out += '-';
      AppendNumber(run.last, out);
    }
  }
}

}  // namespace

std::error_code MarkRecords(const Journal& pass, const std::string& undo_id, const RecordSet& back,
                            const RecordSet& out, bool sync) {
  if (back.Empty() && out.Empty()) return {};
  if (!IsId(undo_id)) return std::make_error_code(std::errc::invalid_argument);
  const Text& path = pass.Entry().path;
  internal::JournalFile file;
  if (const std::error_code error = file.OpenForAppend(path)) return error;
  // A line cut short by a write that never completed goes first, or the
  // new line would join it.
  std::string head, tail;
  std::uint64_t size = 0;
  internal::JournalFileCheck check = internal::JournalFileCheck::kForeign;
  if (const std::error_code error =
          internal::ReadJournalFileEnds(path, kEndBytes, kEndBytes, head, tail, size, check))
    return error;
  if (check != internal::JournalFileCheck::kOwn)
    return std::make_error_code(std::errc::permission_denied);
  const std::string& last = tail.empty() ? head : tail;
  const std::size_t newline = last.rfind('\n');
  if (newline == std::string::npos && !tail.empty()) {
    // A cut line longer than the bytes read: never one this program wrote.
    return std::make_error_code(std::errc::illegal_byte_sequence);
  }
  const std::uint64_t complete = size - last.size() + (newline + 1);  // + 0 when none
  if (complete != size) {
    if (const std::error_code error = file.Truncate(complete)) return error;
  }
  std::string lines;
  for (const auto& [word, set] : {std::pair{"= back ", &back}, std::pair{"= out ", &out}}) {
    if (set->Empty()) continue;
    lines += word;
    lines += undo_id;
    lines += ' ';
    AppendRuns(*set, lines);
    lines += '\n';
  }
  if (const std::error_code error = file.Write(lines)) return error;
  if (sync) {
    if (const std::error_code error = file.DataSync()) return error;
  }
  return file.Close();
}

// --- Writing ----------------------------------------------------------------

struct JournalWriter::State {
  internal::JournalFile file;
  std::string buffer;
  std::uint64_t size = 0;  // bytes written as whole lines
  bool finished = false;

  // The syncs while the pass runs are made on a thread of their own: a
  // rename needs only its record's write, and the disk can take its time
  // (on ext4 a sync also commits the renames so far). Where no thread can
  // be had, Record syncs as the time comes.
  std::chrono::steady_clock::time_point last_sync;
  std::mutex mutex;
  std::condition_variable wake;
  bool unsynced = false;       // guarded by mutex
  bool stopping = false;       // guarded by mutex
  std::error_code sync_error;  // guarded by mutex; the first failed sync
  bool syncs_apart = false;
  std::optional<internal::WorkerThread> syncer;

  ~State() { StopSyncer(); }

  void StartSyncer() {
    // Run here, for want of a thread, the loop would never return.
    syncer.emplace([this](const std::stop_token& stop) {
      if (stop.stop_possible()) SyncEverySecond();
    });
    syncs_apart = syncer->OnThreadOfItsOwn();
  }

  // A flag under the mutex, not a std::stop_callback: removing one waits
  // on an atomic, which now and then hangs in mingw-w64's libstdc++.
  void SyncEverySecond() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!wake.wait_for(lock, internal::kSyncInterval, [this] { return stopping; })) {
      if (!unsynced) continue;
      unsynced = false;
      lock.unlock();
      const std::error_code error = file.DataSync();
      lock.lock();
      if (error) {
        sync_error = error;
        return;
      }
    }
  }

  // The error of a sync apart, once the syncer has stopped; none else.
  std::error_code StopSyncer() {
    if (syncer) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
      }
      wake.notify_all();
      syncer.reset();
    }
    return sync_error;
  }
};

JournalWriter::JournalWriter() : state_(std::make_unique<State>()) {}

namespace {

// The writer that Open makes: the walk has its blocks' lines made ahead.
class PreparingJournalWriter final : public JournalWriter, public internal::BlockPreparer {
 public:
  // The block's lines, made without the writer's state.
  void Prepare(internal::PreparedBlock& block) const override;
  bool RecordPrepared(const internal::PreparedBlock& block) override;
};

}  // namespace

JournalWriter::~JournalWriter() = default;

JournalWriter::OpenResult JournalWriter::Open(JournalHeader header,
                                              std::unique_ptr<JournalWriter>& writer) {
  OpenResult result;
  Text folder;
  if (const std::error_code error = internal::JournalFolder(folder, internal::FolderUse::kWrite)) {
    return {Problem::kFolder, error, folder};
  }
  // A journal in the listed directory would be listed and renamed itself.
  FileIdentity folder_identity;
  if (const std::error_code error = internal::DirectoryIdentity(folder, folder_identity)) {
    return {Problem::kFolder, error, folder};
  }
  if (folder_identity == header.directory_identity) {
    return {Problem::kInsideDirectory, std::make_error_code(std::errc::invalid_argument), folder};
  }

  std::unique_ptr<JournalWriter> made = std::make_unique<PreparingJournalWriter>();
  const auto now = std::chrono::system_clock::now();
  header.time = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  std::error_code error;
  for (int attempt = 0; attempt < 8; ++attempt) {
    header.id = NewId();
    made->path_ = internal::JoinPath(folder, FromUtf8(FileNameFor(now, header.id)));
    error = made->state_->file.Create(made->path_);
    if (error != std::errc::file_exists) break;
  }
  if (error) return {Problem::kWrite, error, made->path_};
  made->header_ = std::move(header);
  const std::string header_text = HeaderText(made->header_);
  made->state_->size = header_text.size();
  if ((error = made->state_->file.Write(header_text))) {
    made->state_->file.Close();
    internal::RemoveJournalFile(made->path_);
    return {Problem::kWrite, error, made->path_};
  }
  made->state_->last_sync = std::chrono::steady_clock::now();
  made->state_->StartSyncer();
  PruneJournals(folder, kJournalsKept, kJournalBytesKept);
  writer = std::move(made);
  return result;
}

namespace {

// One line a rename; the count of lines.
std::size_t AppendRecordLines(const std::vector<PlannedRename>& block, std::string& out) {
  std::size_t records = 0;
  for (const PlannedRename& planned : block) {
    // The file system refuses such a name before renaming; a record of it
    // would only make the journal look forged.
    const bool acceptable =
        (planned.old_text != nullptr ? internal::IsAcceptableNewName(*planned.old_text)
                                     : internal::IsAcceptableNewName(planned.old_name)) &&
        (planned.new_text != nullptr ? internal::IsAcceptableNewName(*planned.new_text)
                                     : internal::IsAcceptableNewName(planned.new_name));
    if (!acceptable) continue;
    ++records;
    out += "r ";
    AppendNumber(planned.identity.file, out);
    out += ' ';
    if (planned.old_text != nullptr) {
      AppendText(*planned.old_text, out);
    } else {
      AppendName(planned.old_name, out);
    }
    out += ' ';
    if (planned.new_text != nullptr) {
      AppendText(*planned.new_text, out);
    } else {
      AppendName(planned.new_name, out);
    }
    out += '\n';
  }
  return records;
}

}  // namespace

bool JournalWriter::Record(const std::vector<PlannedRename>& block) {
  if (block.empty()) return true;
  std::string& out = state_->buffer;
  out.clear();
  const std::size_t records = AppendRecordLines(block, out);
  return WriteLines(out, records);
}

void PreparingJournalWriter::Prepare(internal::PreparedBlock& block) const {
  block.lines.clear();
  block.records = AppendRecordLines(block.renames, block.lines);
  block.has_lines = true;
}

bool PreparingJournalWriter::RecordPrepared(const internal::PreparedBlock& block) {
  if (!block.has_lines) return Record(block.renames);
  if (block.renames.empty()) return true;
  return WriteLines(block.lines, block.records);
}

bool JournalWriter::WriteLines(std::string_view out, std::size_t records) {
  State& state = *state_;
  if (!state.file.IsOpen() || error_) return false;
  if ((error_ = state.file.Write(out))) {
    // Whatever part of the block reached the file goes again, so that the
    // journal ends with a whole line; its renames are not asked for.
    state.file.Truncate(state.size);
    return false;
  }
  state.size += out.size();
  recorded_ += records;
  // Not per block: a sync costs more than many renames. The crash rule
  // needs only the write; the sync bounds what a power loss can cost.
  if (state.syncs_apart) {
    const std::lock_guard<std::mutex> lock(state.mutex);
    if ((error_ = state.sync_error)) return false;
    state.unsynced = true;
    return true;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - state.last_sync >= internal::kSyncInterval) {
    if ((error_ = state.file.DataSync())) return false;
    state.last_sync = now;
  }
  return true;
}

std::error_code JournalWriter::Finish(const PassTally& tally,
                                      const std::vector<Outcome>& failures) {
  State& state = *state_;
  if (state.finished) return {};
  state.finished = true;
  const std::error_code sync_error = state.StopSyncer();
  if (recorded_ == 0) {
    state.file.Close();
    return internal::RemoveJournalFile(path_);
  }
  // After a failed write the journal stays as it is: unfinished.
  if (error_) return state.file.Close();
  // What was written may not be on disk: the pass must not look recorded.
  if (sync_error) {
    state.file.Close();
    return sync_error;
  }
  std::string line;
  for (const Outcome& failure : failures) AppendFailure(failure, line);
  line += tally.stopped ? "= stopped " : "= end ";
  AppendNumber(tally.handled, line);
  line += ' ';
  AppendNumber(tally.total, line);
  line += ' ';
  AppendNumber(tally.renamed, line);
  line += ' ';
  AppendNumber(tally.failed, line);
  // The count of records lets the history read the journal's ends only.
  line += ' ';
  AppendNumber(recorded_, line);
  if (header_.command == JournalCommand::kUndo) {
    line += ' ';
    AppendNumber(tally.unable, line);
    line += ' ';
    AppendNumber(tally.not_renamed, line);
  }
  line += '\n';
  std::error_code error = state.file.Write(line);
  if (!error) error = state.file.DataSync();
  const std::error_code closed = state.file.Close();
  return error ? error : closed;
}

}  // namespace tramsel
