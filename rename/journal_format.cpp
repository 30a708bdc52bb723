// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's format: texts, names, numbers and the lines made of them.
#include "internal/journal_format.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iterator>
#include <random>
#include <string_view>
#include <variant>

#include "internal/platform.h"
#include "rename/control_table.h"

namespace tramsel {

// Writes a journal's lines and reads their fields back, refusing much that the writers would not
// have made, so that damage shows. HeaderText writes everything up to "begin", AppendRecordLines
// the planned renames after it, AppendFailure and AppendRuns what goes into the status lines.
// Blanks separate fields and a newline ends a line, so texts and names begin with ':' and carry
// such characters as '%' escapes. The file name repeats the header's id behind its time, which
// lets the folder be sorted by name alone. The words here are part of the format: the reader
// compares a command line with these same strings.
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

namespace internal {

namespace {

constexpr std::string_view kSuffix = ".journal";
constexpr std::size_t kIdLength = 8;
// The time part "YYYYMMDD-HHMMSS-ffffff-" takes 8+1+6+1+6+1 = 23 characters, so the id starts at
// index 23; with 8 for the id and 8 for the suffix a name has 39.
constexpr std::size_t kIdAt = 23;
constexpr std::size_t kFileNameLength = kIdAt + kIdLength + kSuffix.size();

constexpr char kHex[] = "0123456789abcdef";

void AppendByteEscape(unsigned char byte, std::string& out) {
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Below 0x80 the blank, the control characters and '%' are escaped, as each would be taken for the
// end of a field, the end of a line or the start of an escape. What is left of ASCII goes out as
// it is.
void AppendEscaped(char32_t c, std::string& out) {
  if (c < 0x80) {
    if (c <= 0x20 || c == 0x7F || c == U'%') {
      AppendByteEscape(static_cast<unsigned char>(c), out);
    } else {
      out += static_cast<char>(c);
    }
  } else if (IsPlaceholder(c)) {
    // A placeholder is 0xDC00 plus the raw byte it stands for: U+DCE9 becomes "%e9", and
    // ParseEscape adds the 0xDC00 again.
    AppendByteEscape(static_cast<unsigned char>(c - 0xDC00), out);
  } else if (!IsScalarValue(c)) {
    // Values that have no UTF-8 form, such as a lone surrogate, go out as their number in braces:
    // 0xD800 becomes "%{d800}".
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

// Takes capitals too, though the writer uses small letters; -1 means no hex digit.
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
    // from_chars stops quietly at the first character that is no digit, so the end is compared as
    // well; empty braces and numbers above 32 bits fail here too.
    if (first == last || parsed.ptr != last || parsed.ec != std::errc()) return false;
    // The writer uses braces for neither of these, so "%{41}" is refused although it would name a
    // plain 'A'.
    if (IsScalarValue(value) || IsPlaceholder(value)) return false;
    c = static_cast<char32_t>(value);
    next = close + 1;
    return true;
  }
  // Both digits must lie within the field: in ":a%4" the '%' is at 2 and the size is 4, so the
  // escape is cut short.
  if (at + 2 >= field.size()) return false;
  const int high = HexValue(field[at + 1]);
  const int low = HexValue(field[at + 2]);
  if (high < 0 || low < 0) return false;
  const auto byte = static_cast<unsigned char>(high * 16 + low);
  c = byte < 0x80 ? static_cast<char32_t>(byte) : static_cast<char32_t>(0xDC00 + byte);
  next = at + 3;
  return true;
}

std::string TwoDigits(unsigned value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The words of a failure line: why, and what the system said.
struct RefusalWord {
  Refusal refusal;
  std::string_view word;
};

// Searched both ways, by refusal when writing and by word when reading. A refusal without an entry
// would be written as an empty word, which ParseFailure does not find, and the whole journal would
// then read as damaged.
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

}  // namespace

// The ':' keeps the field of an empty text from being empty itself.
void AppendText(const Text& text, std::string& out) {
  out += ':';
  for (const char32_t c : text) AppendEscaped(c, out);
}

// Runs that need no escape are copied as they are, and so is every valid
// UTF-8 sequence.
void AppendName(NativeView name, std::string& out) {
  out += ':';
  // The first test has to agree with what AppendEscaped leaves alone in ASCII: a blank let through
  // here would split the name into two fields.
  AppendEscapedName(
      name, [](char32_t c) { return c > 0x20 && c < 0x7F && c != U'%'; }, IsScalarValue,
      AppendEscaped, out);
}

// Takes runs of raw bytes and escapes in turn: ":a%20b" gives "a", then a blank, then "b". On
// false, `text` may hold the part read so far.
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
        // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would be negative
        // there and count as a control character.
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
  // Emptied before the field is looked at, so `field` must not point into `name`; after a failure
  // `name` may hold a part.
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
    // The raw run goes in before its escape, in one piece. For "a%20b" this appends "a" at i = 1,
    // ParseEscape moves i to 4, and the append after the loop adds "b".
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
  // Judged after the escapes are undone, so that "%2f" is seen as the '/' it stands for.
  return ParseName(field, scratch) && internal::IsAcceptableNewName(NativeView(scratch));
#endif
}

void AppendNumber(std::uint64_t number, std::string& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, end.ptr);
}

// True only for exactly `count` fields, which must be at least 1; a further blank in the last one
// fails. The fields are views into `line`, and some may be set even when it returns false.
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

// Gives at least one field, an empty one for an empty line, so fields[0] can be read unchecked.
// The views live no longer than the bytes of `line`.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', begin);
    // Without another blank the length is far too large, and substr cuts it to the rest of the
    // line.
    fields.push_back(line.substr(begin, blank - begin));
    if (blank == std::string_view::npos) return fields;
    begin = blank + 1;
  }
}

namespace {

// Journals hold the text fields first, then the radio group and the check
// box.
void AppendControlLines(const ControlValues& controls, std::string& out) {
  // Two walks over kControls, each keeping the table's own order. The reader finds a control by
  // its name and does not depend on this order.
  for (const bool texts : {true, false}) {
    for (const Control& control : kControls) {
      if (std::holds_alternative<Text ControlValues::*>(control.member) != texts) continue;
      out += "control ";
      out += control.name;
      out += ' ';
      AppendText(ValueText(control, controls), out);
      out += '\n';
    }
  }
}

}  // namespace

// The command line has to come before the lines that belong to a command: the reader refuses a
// mask, name, control or undoes line until it knows the command.
std::string HeaderText(const JournalHeader& header) {
  std::string out;
  out += kJournalMagic;
  out += "\nid ";
  out += header.id;
  out += "\ntime ";
  // A negative time would turn into a huge unsigned number, above the bound the reader accepts, so
  // it is written as 0.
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
      AppendControlLines(header.controls, out);
      out += "mask ";
      AppendText(header.mask, out);
      out += '\n';
      break;
    case JournalCommand::kRenameByDate:
      out += "mask ";
      AppendText(header.mask, out);
      out += "\nname ";
      AppendText(header.NameS, out);
      out += '\n';
      // Only when on, so that a journal of the plain command stays as it was.
      if (header.photos) out += "photos 1\n";
      break;
    case JournalCommand::kUndo:
      out += "undoes ";
      out += header.undoes;
      out += '\n';
      break;
  }
  // Pruning finds the header's end by searching for "\nbegin\n". No typed text can imitate it,
  // since newlines inside texts are escaped.
  out += "begin\n";
  return out;
}

// Small letters only: ids are compared byte by byte with those in file names and in "undoes"
// lines.
bool IsId(std::string_view id) {
  return id.size() == kIdLength && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string NewId() {
  std::random_device random;
  // The clock is mixed in because random_device may, on some platforms, give the same sequence at
  // each start.
  std::mt19937_64 mix(
      (static_cast<std::uint64_t>(random()) << 32) ^ random() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string id;
  std::uint64_t bits = mix();
  // Eight digits of four bits use the low 32 bits. Nothing here checks whether the id is already
  // taken.
  for (std::size_t i = 0; i < kIdLength; ++i, bits >>= 4) id += kHex[bits & 0xF];
  return id;
}

// Largest unit first and padded with zeros, so that comparing names as text compares their times;
// listing and pruning sort by name and rely on it. The time is UTC.
std::string FileNameFor(std::chrono::system_clock::time_point now, const std::string& id) {
  using namespace std::chrono;
  const auto micro = time_point_cast<microseconds>(now);
  // floor, not a cast towards zero: before the epoch a cast would leave a negative time of day.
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
  // Padded to six digits, as 42 microseconds must become "000042" to sort before 100000.
  std::string fraction = std::to_string(clock.subseconds().count());
  while (fraction.size() < 6) fraction.insert(0, 1, '0');
  return name + fraction + '-' + id + std::string(kSuffix);
}

bool IsJournalFileName(const Text& name) {
  if (name.size() != kFileNameLength) return false;
  const std::string bytes = ToUtf8(name);
  // The size above counts characters, this one bytes; both must be 39 before bytes are picked by
  // position.
  if (bytes.size() != kFileNameLength || !bytes.ends_with(kSuffix)) return false;
  for (std::size_t i = 0; i < kIdAt; ++i) {
    // Dashes stand at 8, 15 and 22, digits elsewhere. Whether the digits make a real date is not
    // checked.
    const bool dash = i == 8 || i == 15 || i == kIdAt - 1;
    if (dash ? bytes[i] != '-' : (bytes[i] < '0' || bytes[i] > '9')) return false;
  }
  return IsId(std::string_view(bytes).substr(kIdAt, kIdLength));
}

// Only for a name that IsJournalFileName accepted: substr throws when the name is shorter than 23
// bytes.
std::string IdOfFileName(const Text& name) { return ToUtf8(name).substr(kIdAt, kIdLength); }

// Six fields, for example "= failed target-exists g17 :a :b".
void AppendFailure(const Outcome& failure, std::string& out) {
  out += "= failed ";
  for (const RefusalWord& word : kRefusalWords) {
    if (word.refusal == failure.refusal) {
      out += word.word;
      break;
    }
  }
  const std::error_code code = failure.system_error;
  // ParseFailure can rebuild codes of the two standard categories only. One of another category,
  // such as the journal folder's own, is written as "-": the refusal is kept, the code is not.
  if (!code || code.value() < 0 ||
      (code.category() != std::generic_category() && code.category() != std::system_category())) {
    out += " -";
  } else {
    // The letter keeps the category, since the same number can mean different errors in the two.
    out += code.category() == std::generic_category() ? " g" : " s";
    AppendNumber(static_cast<std::uint64_t>(code.value()), out);
  }
  out += ' ';
  AppendText(failure.old_name, out);
  out += ' ';
  AppendText(failure.new_name, out);
  out += '\n';
}

// Needs six fields, which the reader's table of status words ensures before calling it.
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
  // The names are not held to IsAcceptableNewName, as a failure can be about just such a name; the
  // reader counts those separately, as unrecorded.
  return ParseText(fields[4], failure.old_name) && ParseText(fields[5], failure.new_name);
}

// Returns how many lines were written, which can be fewer than the block holds. A skipped rename
// takes no index, so marks that refer to records by index count written lines only.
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
    // Only the file number is written; the reader takes the device from the header's directory
    // identity.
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

// Both ends of a run are inclusive, and a run of one index is written as a single number.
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

// "0-99,105,107-2000": increasing, apart, every index below `records`.
bool ParseRuns(std::string_view field, std::size_t records, RecordSet& set) {
  std::vector<RecordSet::Run> runs;
  std::size_t at = 0;
  for (;;) {
    // After the last comma the run reaches to the end of the field.
    const std::size_t comma = std::min(field.find(',', at), field.size());
    const std::string_view run = field.substr(at, comma - at);
    const std::size_t dash = run.find('-');
    RecordSet::Run parsed;
    if (!ParseNumber(run.substr(0, dash), parsed.first)) return false;
    parsed.last = parsed.first;
    // A range must grow: "5-5" is refused, because the writer makes it "5".
    if (dash != std::string_view::npos &&
        (!ParseNumber(run.substr(dash + 1), parsed.last) || parsed.last <= parsed.first))
      return false;
    // Checking the last index covers the first too, and has to come before the next test, where
    // last + 1 could otherwise overflow. With no records every run is refused.
    if (parsed.last >= records) return false;
    // Runs that touch would have been written as one.
    if (!runs.empty() && parsed.first <= runs.back().last + 1) return false;
    runs.push_back(parsed);
    if (comma == field.size()) break;
    at = comma + 1;
  }
  // Replaced only once the whole field has passed; a refused field leaves `set` as it was.
  set = RecordSet(std::move(runs));
  return true;
}

// A last line without its newline, such as one cut off while being written, is dropped instead of
// counting as damage: "a\nb" gives "a\n".
std::string_view CompleteLines(std::string_view bytes) {
  const std::size_t last_newline = bytes.rfind('\n');
  return last_newline == std::string_view::npos ? std::string_view()
                                                : bytes.substr(0, last_newline + 1);
}

// Only NULs at the very end go; one with other bytes after it stays for the parser to judge.
std::string_view WithoutTrailingNuls(std::string_view bytes) {
  std::size_t size = bytes.size();
  while (size > 0 && bytes[size - 1] == '\0') --size;
  return bytes.substr(0, size);
}

}  // namespace internal

}  // namespace tramsel
