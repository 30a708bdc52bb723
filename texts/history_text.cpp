// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/history_text.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <string_view>
#include <variant>

#include "rename/control_table.h"
#include "texts/command_text.h"
#include "texts/outcome_lines.h"
#include "texts/system_error_text.h"

namespace tramsel {

namespace {

// Turns a journal entry into text: a line for people, a JSON object for scripts, or the reason a
// journal is not used. CommandArguments rebuilds the argument list from the stored header, and
// both forms start from it: HistoryLine sends it through ShellWords to be quoted for a shell,
// while HistoryJson writes the items as an array without shell quoting. The result of a pass comes
// from the entry's flags and tally, so the numbers that appear depend on whether it finished. The
// functions keep no state between calls.
void Add(std::vector<std::string>& arguments, std::string_view option, const Text& value) {
  arguments.emplace_back(option);
  arguments.emplace_back(ToUtf8(value));
}

// Only what the pass read: a control as a new window has it is not, nor one
// that refines an empty one.
void AddControl(const Control& control, const ControlValues& values,
                std::vector<std::string>& arguments) {
  if (!DiffersFromNewWindow(control, values)) return;
  // The lookup's result is dereferenced at once, so a non-empty refines must name a control that
  // FindControl knows.
  if (!control.refines.empty() && !DiffersFromNewWindow(*FindControl(control.refines), values)) {
    return;
  }
  switch (control.kind) {
    case ControlKind::kSwitch:
      arguments.emplace_back(control.option);
      break;
    case ControlKind::kCase: {
      // A journal may hold an index that no item has: it changed nothing.
      const int index = values.*std::get<int ControlValues::*>(control.member);
      if (index < 0 || index >= static_cast<int>(std::size(kCaseWords))) break;
      // Pushed after the range check, so an index out of range leaves out the option as well as
      // its word.
      arguments.emplace_back(control.option);
      arguments.emplace_back(kCaseWords[index]);
      break;
    }
    default:
      Add(arguments, control.option, ValueText(control, values));
      break;
  }
}

std::string Number(std::size_t number) { return std::to_string(number); }

// 2026-12-21T00:02:03Z
std::string UtcTimeText(std::int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds time{std::chrono::seconds{seconds}};
  // floor rounds towards the past, so the time of day stays non-negative before 1970 too: -1
  // second gives day -1 and 23:59:59, hence 1969-12-31T23:59:59Z.
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> clock{time - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

}  // namespace

// Uses the variants of localtime that fill a caller's tm rather than a shared static one; the two
// platforms take the arguments in opposite order and report failure differently. A time that
// cannot be converted gives an empty string.
std::string LocalTimeText(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &time) != 0) return {};
#else
  if (localtime_r(&time, &local) == nullptr) return {};
#endif
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

// Works from the header alone, so a pass that never finished still gets its command. Controls
// follow the order of kControls, and a value containing spaces stays one element, because quoting
// is left to the callers.
std::vector<std::string> CommandArguments(const JournalHeader& header) {
  std::vector<std::string> arguments;
  const ControlValues& c = header.controls;
  // The mask "*.*" counts as no filter and is left out; any other mask is written with --mask. An
  // undo ignores the mask altogether.
  const bool every_file = header.mask == U"*.*";
  switch (header.command) {
    case JournalCommand::kRenamePass: {
      if (!every_file) Add(arguments, "--mask", header.mask);
      for (const Control& control : kControls) AddControl(control, c, arguments);
      break;
    }
    case JournalCommand::kRenameByDate:
      Add(arguments, "--by-date", header.NameS);
      if (header.photos) arguments.emplace_back("--photos");
      if (!every_file) Add(arguments, "--mask", header.mask);
      break;
    case JournalCommand::kUndo:
      arguments.emplace_back("--undo");
      arguments.emplace_back("--id");
      arguments.emplace_back(header.undoes);
      break;
  }
  return arguments;
}

namespace {

// Whether an argument can go unquoted. An empty one cannot, since it would vanish from the command
// line. Bytes from 0x80 up pass, so accented UTF-8 letters alone do not cause quoting, whereas a
// space, a backslash or the star in *.txt does.
bool Plain(const std::string& argument) {
  bool plain = !argument.empty();
  for (const char c : argument) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.' || c == '/' || c == ':' || c == '=' ||
                      c == '+' || c == ',' || c == '@' || static_cast<unsigned char>(c) >= 0x80;
    plain = plain && safe;
  }
  return plain;
}

std::string Words(const std::vector<std::string>& arguments,
                  std::string (*quote)(const std::string&)) {
  std::string out;
  for (const std::string& argument : arguments) {
    // Testing out for emptiness is enough to place separators: an empty argument comes back from
    // either quote function as two quote characters, so out is non-empty after the first word.
    if (!out.empty()) out += ' ';
    out += Plain(argument) ? argument : quote(argument);
  }
  return out;
}

std::string PosixQuote(const std::string& argument) {
  std::string word = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : argument) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// As the C runtime splits a command line: a quote inside is \", and the
// backslashes before a quote, or before the closing one, are doubled.
std::string WindowsQuote(const std::string& argument) {
  std::string word = "\"";
  // Backslashes are held back until the next character shows whether they must be doubled.
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before an ordinary character the held backslashes are written unchanged, so a\b stays a\b.
    // Before a quote, n of them become 2n + 1, the extra one escaping the quote: a\"b becomes
    // a\\\"b.
    word.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    word += c;
  }
  word.append(2 * backslashes, '\\');
  return word + '"';
}

}  // namespace

std::string PosixShellWords(const std::vector<std::string>& arguments) {
  return EscapeForTerminal(FromUtf8(Words(arguments, PosixQuote)));
}

// Escaped before it is quoted: the escapes' backslashes must not meet the
// quoting's.
std::string WindowsCommandWords(const std::vector<std::string>& arguments) {
  std::vector<std::string> escaped;
  escaped.reserve(arguments.size());
  for (const std::string& argument : arguments) {
    escaped.push_back(EscapeForTerminal(FromUtf8(argument)));
  }
  // Plain sees the escaped form here, so an argument that gained a backslash from escaping is also
  // quoted.
  return Words(escaped, WindowsQuote);
}

std::string ShellWords(const std::vector<std::string>& arguments) {
#ifdef _WIN32
  return WindowsCommandWords(arguments);
#else
  return PosixShellWords(arguments);
#endif
}

std::string HistoryLine(const JournalEntry& entry) {
  std::string out;
  const JournalHeader& header = entry.header;
  out += header.id;
  out += "  ";
  out += LocalTimeText(header.time);
  out += "  ";
  out += kProgramName;
  const std::string words = ShellWords(CommandArguments(header));
  if (!words.empty()) out += ' ' + words;
  out += "  ";
  const PassTally& tally = entry.tally;
  // Running is tested before finished, so that a pass still at work is not reported as one that
  // broke off. Both cases give the planned number as an upper bound.
  if (entry.running) {
    out += "ještě běží, zatím nejvýš " + Number(entry.planned) + " přejmenování";
  } else if (!entry.finished) {
    // Killed, or the power went: the journal knows the plan, not the answers.
    out += "nedokončeno, nejvýš " + Number(entry.planned) + " přejmenování";
  } else if (header.command == JournalCommand::kUndo && tally.undo_counts) {
    // As the undo's own report counted.
    out += "vráceno zpět: " + Number(tally.renamed) + ", nelze vrátit: " + Number(tally.unable) +
           ", průchod nepřejmenoval: " + Number(tally.not_renamed);
    // The rest of what it handled was back before it.
    const std::size_t counted = tally.renamed + tally.unable + tally.not_renamed;
    // The comparison keeps the unsigned subtraction from wrapping. With 10 handled, 6 renamed, 1
    // unable and 1 not renamed, counted is 8 and the line adds 2 as returned earlier.
    if (tally.handled > counted) out += ", vráceno už dříve: " + Number(tally.handled - counted);
  } else {
    // An undo whose tally lacks undo_counts also ends up here, with its own wording but the
    // ordinary renamed and failed numbers.
    out += (header.command == JournalCommand::kUndo ? "přejmenováno zpět: " : "přejmenováno: ") +
           Number(tally.renamed);
    if (tally.failed > 0) out += ", selhalo: " + Number(tally.failed);
  }
  if (entry.finished && tally.stopped) {
    out += ", zastaveno po " + Number(tally.handled) + " z " + Number(tally.total);
  }
  // A complete undo takes precedence over the partial count, so a line carries at most one of the
  // two notes.
  if (entry.undone) {
    out += ", vráceno";
  } else if (entry.back > 0) {
    out += ", vráceno zčásti (" + Number(entry.back) + " z " + Number(entry.Asked()) + ")";
  }
  return out;
}

std::string HistoryJson(const JournalEntry& entry) {
  std::string out;
  const JournalHeader& header = entry.header;
  out += "{\"id\":\"" + header.id + "\",\"time\":\"" + UtcTimeText(header.time) +
         "\",\"command\":\"" + std::string(CommandWord(header.command)) + "\",\"arguments\":[";
  bool first = true;
  // The same arguments as in HistoryLine, one array element each, so a script need not parse shell
  // quoting.
  for (const std::string& argument : CommandArguments(header)) {
    if (!first) out += ',';
    first = false;
    out += JsonString(FromUtf8(argument));
  }
  out += "],\"directory\":" + JsonString(header.directory);
  out += ",\"planned\":" + Number(entry.planned);
  out += std::string(",\"finished\":") + (entry.finished ? "true" : "false");
  out += std::string(",\"stopped\":") + (entry.tally.stopped ? "true" : "false");
  // These keys are absent, not zero, for an unfinished pass; a reader should check "finished"
  // before looking for them.
  if (entry.finished) {
    out +=
        ",\"handled\":" + Number(entry.tally.handled) + ",\"total\":" + Number(entry.tally.total) +
        ",\"renamed\":" + Number(entry.tally.renamed) + ",\"failed\":" + Number(entry.tally.failed);
  }
  // The undo counts come in addition to the general ones, and under the same condition as in
  // HistoryLine apart from running.
  if (entry.finished && header.command == JournalCommand::kUndo && entry.tally.undo_counts) {
    out += ",\"unable\":" + Number(entry.tally.unable) +
           ",\"not_renamed\":" + Number(entry.tally.not_renamed);
  }
  out += ",\"back\":" + Number(entry.back);
  out += std::string(",\"undone\":") + (entry.undone ? "true" : "false") + "}";
  return out;
}

// Returns a clause without a full stop, or an empty string when the defect is kNone. The line
// number is used for damaged journals and the system error for unreadable ones.
std::string ProblemText(const JournalProblem& problem) {
  const std::string file = Quoted(problem.path);
  switch (problem.defect) {
    case JournalDefect::kForeign:
      if (problem.not_a_regular_file)
        return "záznam " + file + " není obyčejný soubor, nepoužije se";
      return "záznam " + file + " není váš nebo jej mohou měnit jiní, nepoužije se";
    case JournalDefect::kDamaged:
      return "záznam " + file + " je poškozený (řádek " + std::to_string(problem.line) +
             "), nepoužije se";
    case JournalDefect::kUnreadable:
      return "záznam " + file + " nelze přečíst: " + SystemErrorText(problem.code);
    case JournalDefect::kNone:
      break;
  }
  return {};
}

}  // namespace tramsel
