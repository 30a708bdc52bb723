// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "rename/rename_pass.h"
#include "texts/command_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"

namespace tramsel::cli {

namespace {

// "--dry-run" or "--mask=x" after an option that wants a value is almost
// surely a forgotten value, not a text to insert or to search for.
bool LooksLikeKnownOption(std::string_view argument) {
  if (!argument.starts_with("--")) return false;
  return FindOption(argument.substr(0, argument.find('='))).has_value();
}

bool WasGiven(const std::vector<GivenOption>& given, std::string_view name) {
  return std::any_of(given.begin(), given.end(),
                     [name](const GivenOption& option) { return option.option.name == name; });
}

// The option of one word and its value, which may be the next word; false
// with `error` set when they cannot be read.
bool ReadOption(const std::vector<std::string>& arguments, std::size_t& i,
                const std::vector<GivenOption>& given, GivenOption& read, std::string& error) {
  std::string_view name = arguments[i];
  std::optional<std::string_view> attached;
  if (const auto equals = name.find('=');
      name.starts_with("--") && equals != std::string_view::npos) {
    attached = name.substr(equals + 1);
    name = name.substr(0, equals);
  }
  const std::optional<Option> known = FindOption(name);
  if (!known) {
    error = "neznámá volba " + Quoted(name);
    return false;
  }
  if (WasGiven(given, known->name)) {
    error = "volba " + Quoted(known->name) + " je zadána dvakrát";
    return false;
  }
  read.option = *known;
  if (known->kind == ControlKind::kSwitch) {
    if (attached) error = "volba " + Quoted(known->name) + " nemá hodnotu";
  } else if (attached) {
    read.value = std::string(*attached);
  } else if (i + 1 < arguments.size()) {
    // The next argument is the value even when it begins with "-":
    // "--replace -" must be able to replace hyphens. Only a known option
    // is refused; "--insert=--dry-run" says that the text is meant.
    read.value = arguments[++i];
    if (LooksLikeKnownOption(read.value)) {
      error = "hodnota " + Quoted(read.value) + " u volby " + Quoted(known->name) +
              " je název volby; je-li to opravdu text, zadejte " +
              Quoted(std::string(known->name) + "=" + read.value);
    }
  } else {
    error = "u volby " + Quoted(known->name) + " chybí hodnota";
  }
  return error.empty();
}

// IntOrDefault gives its fallback for anything that is no number, so a text
// is a number exactly when two different fallbacks give the same result.
bool IsNumber(const Text& text) { return IntOrDefault(text, 0) == IntOrDefault(text, 1); }

std::optional<int> CaseIndex(std::string_view word) {
  for (std::size_t i = 0; i < std::size(kCaseWords); ++i) {
    if (word == kCaseWords[i]) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::string ValueError(const GivenOption& given) {
  const std::string_view name = given.option.name;
  const std::string& value = given.value;
  const Text text = FromUtf8(value);
  switch (given.option.kind) {
    case ControlKind::kNumber:
      if (IsNumber(text)) return {};
      return "hodnota " + Quoted(value) + " u volby " + Quoted(name) +
             " není celé číslo v rozsahu 32 bitů";
    case ControlKind::kExtension:
    case ControlKind::kOldExtension:
      if (Length(text) > 3) {
        return "přípona " + Quoted(value) + " u volby " + Quoted(name) + " má víc než 3 znaky";
      }
      if (given.option.kind == ControlKind::kOldExtension && TextLower(text) != text) {
        return "přípona " + Quoted(value) + " u volby " + Quoted(name) +
               " nenajde žádný soubor: přípona názvu se s ní porovná převedená na malá "
               "písmena; zadejte ji malými písmeny, " +
               Quoted(ToUtf8(TextLower(text)));
      }
      return {};
    case ControlKind::kCase:
      if (CaseIndex(value)) return {};
      return "volba " + Quoted(name) + " přijímá keep, lower, upper nebo title, ne " +
             Quoted(value);
    case ControlKind::kText:
      // An empty id would choose the newest pass, which is not what was asked.
      if (given.option.id != OptionId::kId || !value.empty()) return {};
      return "volba " + Quoted(name) +
             " potřebuje označení průchodu (vypíše je „tramsel-cli --history“)";
    case ControlKind::kSwitch:
      break;
  }
  return {};
}

void ApplyControl(const GivenOption& given, ControlValues& controls) {
  const Control& control = *given.option.control;
  switch (control.kind) {
    case ControlKind::kSwitch:
      SetValueText(control, controls, AsciiText("1"));
      break;
    case ControlKind::kCase:
      SetValueText(control, controls, NumberToText(CaseIndex(given.value).value_or(0)));
      break;
    default:
      SetValueText(control, controls, FromUtf8(given.value));
      break;
  }
}

void Apply(const GivenOption& given, Options& options) {
  switch (given.option.id) {
    case OptionId::kControl:
      ApplyControl(given, options.controls);
      break;
    case OptionId::kMask:
      options.FiltrPripon = FromUtf8(given.value);
      break;
    case OptionId::kByDate:
      options.command = Command::kRenameByDate;
      options.NameS = FromUtf8(given.value);
      break;
    case OptionId::kPhotos:
      options.photos = true;
      break;
    case OptionId::kUndo:
      options.command = Command::kUndo;
      break;
    case OptionId::kHistory:
      options.command = Command::kHistory;
      break;
    case OptionId::kId:
      // Ids are written in small letters; one typed in capitals means the same.
      options.undo_id = given.value;
      for (char& c : options.undo_id) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      break;
    case OptionId::kNoJournal:
      options.no_journal = true;
      break;
    case OptionId::kDryRun:
      options.dry_run = true;
      break;
    case OptionId::kJson:
      options.json = true;
      break;
    case OptionId::kHelp:
      options.command = Command::kHelp;
      break;
    case OptionId::kVersion:
      options.command = Command::kVersion;
      break;
  }
}

// Commands that read none of the pass's options, and what each reads.
struct ApartCommand {
  OptionId option;
  // All four places must be filled. One left out would be value-initialized to the enumerator with
  // value 0, which is kMask, and "--mask" would then be accepted by mistake. That is why the
  // history row repeats kJson.
  std::array<OptionId, 4> also;  // the options it reads besides itself
  std::string_view unused;       // the reason, in Czech
};

constexpr ApartCommand kApartCommands[] = {
    {OptionId::kUndo,
     {OptionId::kId, OptionId::kDryRun, OptionId::kJson, OptionId::kNoJournal},
     "vrácení průchodu ji nepoužívá"},
    {OptionId::kHistory,
     {OptionId::kJson, OptionId::kJson, OptionId::kJson, OptionId::kJson},
     "výpis historie ji nepoužívá"},
};

std::string ApartCommandError(const std::vector<GivenOption>& given) {
  for (const ApartCommand& apart : kApartCommands) {
    const std::string_view apart_name = OwnOption(apart.option).name;
    if (!WasGiven(given, apart_name)) continue;
    for (const GivenOption& other : given) {
      const OptionId id = other.option.id;
      if (id == apart.option ||
          std::find(apart.also.begin(), apart.also.end(), id) != apart.also.end()) {
        continue;
      }
      return "volbu " + Quoted(apart_name) + " nelze spojit s volbou " + Quoted(other.option.name) +
             ": " + std::string(apart.unused);
    }
  }
  if (WasGiven(given, OwnOption(OptionId::kPhotos).name) &&
      !WasGiven(given, OwnOption(OptionId::kByDate).name)) {
    return "volba " + Quoted("--photos") + " se použije jen spolu s volbou " + Quoted("--by-date");
  }
  if (WasGiven(given, OwnOption(OptionId::kId).name) &&
      !WasGiven(given, OwnOption(OptionId::kUndo).name)) {
    return "volba " + Quoted("--id") + " se použije jen spolu s volbou " + Quoted("--undo");
  }
  return {};
}

// An option that only refines another one is read only when that one is set.
std::string RefinementError(const std::vector<GivenOption>& given, const Options& options) {
  if (options.command == Command::kRenameByDate) return {};
  for (const Control& control : kControls) {
    if (control.refines.empty() || !WasGiven(given, control.option)) continue;
    const Control& refined = *FindControl(control.refines);
    if (!DiffersFromNewWindow(refined, options.controls)) {
      return "volba " + Quoted(control.option) + " se použije jen spolu s neprázdnou volbou " +
             Quoted(refined.option);
    }
  }
  return {};
}

// The rename by date reads none of the pass's controls; a series pass
// empties some of them first.
std::string UnreadControlError(const std::vector<GivenOption>& given, const Options& options) {
  for (const GivenOption& option : given) {
    const Control* control = option.option.control;
    if (control == nullptr) continue;
    if (options.command == Command::kRenameByDate) {
      if (control->read_by_date) continue;
      return "volbu " + Quoted("--by-date") + " nelze spojit s volbou " +
             Quoted(option.option.name) + ": přejmenování dle data ji nepoužívá";
    }
    if (IsSeriesPass(options.controls) && control->emptied_by_series &&
        DiffersFromNewWindow(*control, options.controls)) {
      return "volbu " + Quoted("--series") + " nelze spojit s volbou " +
             Quoted(option.option.name) + ": zápis řady ji vyprázdní";
    }
  }
  return {};
}

bool ListsFiles(Command command) {
  return command == Command::kRenamePass || command == Command::kRenameByDate;
}

}  // namespace

Words ReadWords(const std::vector<std::string>& arguments) {
  Words words;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      if (words.directory) {
        words.error = "nadbytečný argument " + Quoted(argument) + ": adresář může být jen jeden";
        return words;
      }
      words.directory = FromUtf8(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else {
      GivenOption read;
      if (!ReadOption(arguments, i, words.given, read, words.error)) return words;
      words.given.push_back(std::move(read));
      const OptionId id = words.given.back().option.id;
      if (id == OptionId::kHelp || id == OptionId::kVersion) return words;
    }
  }
  return words;
}

std::string CheckValues(const std::vector<GivenOption>& given) {
  for (const GivenOption& option : given) {
    std::string error = ValueError(option);
    if (!error.empty()) return error;
  }
  return {};
}

// Options that the chosen command would throw away are refused rather than
// silently ignored: the user meant something by them.
std::string ApplyAndCrossCheck(const std::vector<GivenOption>& given, Options& options) {
  for (const GivenOption& option : given) Apply(option, options);
  if (options.command == Command::kHelp || options.command == Command::kVersion) return {};
  std::string error = ApartCommandError(given);
  if (error.empty()) error = RefinementError(given, options);
  if (error.empty()) error = UnreadControlError(given, options);
  return error;
}

std::vector<std::string> MaskWarnings(const Text& mask) {
  std::vector<std::string> warnings;
  if (mask.empty()) {
    warnings.emplace_back("varování: prázdná maska nenajde žádný soubor");
    return warnings;
  }
  // The list splits the mask at ";" only and keeps every blank: a pattern
  // " *.mp3" finds only names that begin with a blank.
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = std::min(mask.find(U';', begin), mask.size());
    const Text pattern = mask.substr(begin, end - begin);
    const bool starts = !pattern.empty() && pattern.front() == U' ';
    const bool ends = !pattern.empty() && pattern.back() == U' ';
    if (starts || ends) {
      const char* pattern_does = starts && ends ? "začíná i končí" : starts ? "začíná" : "končí";
      const char* names_do = starts && ends ? "začínají i končí" : starts ? "začínají" : "končí";
      warnings.push_back("varování: vzor " + Quoted(pattern) + " masky " + Quoted(mask) + " " +
                         pattern_does + " mezerou, najde tedy jen názvy, které mezerou " +
                         names_do + "; vzory se oddělují jen znakem „;“");
    }
    if (end == mask.size()) break;
    begin = end + 1;
  }
  return warnings;
}

ParseResult ParseArguments(const std::vector<std::string>& arguments) {
  ParseResult result;
  Words words = ReadWords(arguments);
  // A value before the word that could not be read came first.
  result.error = CheckValues(words.given);
  if (result.error.empty()) result.error = words.error;
  if (!result.ok()) return result;
  result.options.directory = std::move(words.directory);
  result.error = ApplyAndCrossCheck(words.given, result.options);
  if (result.ok() && ListsFiles(result.options.command)) {
    result.warnings = MaskWarnings(result.options.FiltrPripon);
  }
  return result;
}

}  // namespace tramsel::cli
