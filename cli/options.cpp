// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "texts/command_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"

namespace tramsel::cli {

namespace {

enum class OptionId {
  kMask,
  kReplace,
  kWith,
  kBeforeFrontBack,
  kCase,
  kDeleteFront,
  kDeleteBack,
  kAddExt,
  kSwapExt,
  kTo,
  kSeries,
  kFrontBack,
  kInsert,
  kAt,
  kByDate,
  kUndo,
  kHistory,
  kId,
  kNoJournal,
  kDryRun,
  kJson,
  kHelp,
  kVersion,
};

enum class ValueKind {
  kNone,       // a switch
  kText,       // any text, as typed
  kNumber,     // a number as the window reads it
  kExtension,  // at most 3 characters, like the window's extension fields
  kCase,       // keep, lower, upper or title
};

struct OptionEntry {
  std::string_view name;
  OptionId id;
  ValueKind kind;
  Text ControlValues::*field;  // the control it fills, if it is a text field
  bool of_the_pass;            // a control that the rename by date ignores
  bool emptied_by_series;      // a control that the series reset empties
};

constexpr OptionEntry kOptions[] = {
    {"--mask", OptionId::kMask, ValueKind::kText, nullptr, false, false},
    {"--replace", OptionId::kReplace, ValueKind::kText, &ControlValues::CoNahradit, true, true},
    {"--with", OptionId::kWith, ValueKind::kText, &ControlValues::CimNahradit, true, true},
    {"--before-frontback", OptionId::kBeforeFrontBack, ValueKind::kText,
     &ControlValues::CoPredFrontBack, true, true},
    {"--case", OptionId::kCase, ValueKind::kCase, nullptr, true, true},
    {"--delete-front", OptionId::kDeleteFront, ValueKind::kNumber, &ControlValues::LabeledEdit1,
     true, true},
    {"--delete-back", OptionId::kDeleteBack, ValueKind::kNumber, &ControlValues::LabeledEdit2, true,
     true},
    {"--add-ext", OptionId::kAddExt, ValueKind::kExtension, &ControlValues::LabeledEdit3, true,
     false},
    {"--swap-ext", OptionId::kSwapExt, ValueKind::kExtension, &ControlValues::LabeledEdit4, true,
     true},
    {"--to", OptionId::kTo, ValueKind::kExtension, &ControlValues::LabeledEdit5, true, true},
    {"--series", OptionId::kSeries, ValueKind::kText, &ControlValues::ZapisRadu, true, false},
    {"--frontback", OptionId::kFrontBack, ValueKind::kNone, nullptr, true, false},
    {"--insert", OptionId::kInsert, ValueKind::kText, &ControlValues::LabeledEdit7, true, false},
    {"--at", OptionId::kAt, ValueKind::kNumber, &ControlValues::LabeledEdit8, true, false},
    {"--by-date", OptionId::kByDate, ValueKind::kText, nullptr, false, false},
    {"--undo", OptionId::kUndo, ValueKind::kNone, nullptr, false, false},
    {"--id", OptionId::kId, ValueKind::kText, nullptr, false, false},
    {"--history", OptionId::kHistory, ValueKind::kNone, nullptr, false, false},
    {"--no-journal", OptionId::kNoJournal, ValueKind::kNone, nullptr, false, false},
    {"--dry-run", OptionId::kDryRun, ValueKind::kNone, nullptr, false, false},
    {"--json", OptionId::kJson, ValueKind::kNone, nullptr, false, false},
    {"--help", OptionId::kHelp, ValueKind::kNone, nullptr, false, false},
    {"--version", OptionId::kVersion, ValueKind::kNone, nullptr, false, false},
};

// The short names that other renamers and GNU tools have taught users.
constexpr std::pair<std::string_view, std::string_view> kShortNames[] = {
    {"-h", "--help"},
    {"-n", "--dry-run"},
    {"-V", "--version"},
};

const OptionEntry* FindOption(std::string_view name) {
  for (const auto& [short_name, long_name] : kShortNames) {
    if (name == short_name) name = long_name;
  }
  for (const OptionEntry& known : kOptions) {
    if (known.name == name) return &known;
  }
  return nullptr;
}

// "--dry-run" or "--mask=x" after an option that wants a value is almost
// surely a forgotten value, not a text to insert or to search for.
bool LooksLikeKnownOption(std::string_view argument) {
  if (!argument.starts_with("--")) return false;
  return FindOption(argument.substr(0, argument.find('='))) != nullptr;
}

// An option that only refines another one is read only when that one is set.
struct Refinement {
  OptionId option;
  OptionId needs;
  Text ControlValues::*field;  // the control that must then be set
};

constexpr Refinement kRefinements[] = {
    {OptionId::kWith, OptionId::kReplace, &ControlValues::CoNahradit},
    {OptionId::kTo, OptionId::kSwapExt, &ControlValues::LabeledEdit4},
    {OptionId::kAt, OptionId::kInsert, &ControlValues::LabeledEdit7},
};

// Commands that read none of the pass's options, and what each reads.
struct ApartCommand {
  OptionId option;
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

std::string_view NameOf(OptionId id) {
  for (const OptionEntry& known : kOptions) {
    if (known.id == id) return known.name;
  }
  return {};
}

// IntOrDefault gives its fallback for anything that is no number, so a text
// is a number exactly when two different fallbacks give the same result.
bool IsNumber(const Text& text) { return IntOrDefault(text, 0) == IntOrDefault(text, 1); }

bool ParseCase(std::string_view value, int& index) {
  constexpr std::string_view kCases[] = {"keep", "lower", "upper", "title"};
  for (int i = 0; i < 4; ++i) {
    if (value == kCases[i]) {
      index = i;
      return true;
    }
  }
  return false;
}

// Whether the series reset would change what this option set.
bool LostInSeriesReset(const OptionEntry& known, const ControlValues& controls) {
  if (!known.emptied_by_series) return false;
  if (known.id == OptionId::kCase) return controls.RadioGroup1 != 0;
  return !(controls.*known.field).empty();
}

}  // namespace

ParseResult ParseArguments(const std::vector<std::string>& arguments) {
  ParseResult result;
  Options& options = result.options;
  std::vector<const OptionEntry*> given;
  bool options_ended = false;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      if (options.directory) {
        result.error = "nadbytečný argument " + Quoted(argument) + ": adresář může být jen jeden";
        return result;
      }
      options.directory = FromUtf8(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }

    std::string_view name = argument;
    std::optional<std::string_view> attached;
    if (const auto equals = name.find('=');
        name.starts_with("--") && equals != std::string_view::npos) {
      attached = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const OptionEntry* known = FindOption(name);
    if (known == nullptr) {
      result.error = "neznámá volba " + Quoted(name);
      return result;
    }
    if (std::find(given.begin(), given.end(), known) != given.end()) {
      result.error = "volba " + Quoted(known->name) + " je zadána dvakrát";
      return result;
    }

    std::string_view value;
    if (known->kind == ValueKind::kNone) {
      if (attached) {
        result.error = "volba " + Quoted(known->name) + " nemá hodnotu";
        return result;
      }
    } else if (attached) {
      value = *attached;
    } else if (i + 1 < arguments.size()) {
      // The next argument is the value even when it begins with "-":
      // "--replace -" must be able to replace hyphens. Only a known option
      // is refused; "--insert=--dry-run" says that the text is meant.
      value = arguments[++i];
      if (LooksLikeKnownOption(value)) {
        result.error = "hodnota " + Quoted(value) + " u volby " + Quoted(known->name) +
                       " je název volby; je-li to opravdu text, zadejte " +
                       Quoted(std::string(known->name) + "=" + std::string(value));
        return result;
      }
    } else {
      result.error = "u volby " + Quoted(known->name) + " chybí hodnota";
      return result;
    }
    const Text text = FromUtf8(value);

    switch (known->kind) {
      case ValueKind::kNumber:
        if (!IsNumber(text)) {
          result.error = "hodnota " + Quoted(value) + " u volby " + Quoted(known->name) +
                         " není celé číslo v rozsahu 32 bitů";
          return result;
        }
        break;
      case ValueKind::kExtension:
        if (Length(text) > 3) {
          result.error = "přípona " + Quoted(value) + " u volby " + Quoted(known->name) +
                         " má víc než 3 znaky";
          return result;
        }
        break;
      case ValueKind::kCase:
        if (!ParseCase(value, options.controls.RadioGroup1)) {
          result.error = "volba " + Quoted(known->name) +
                         " přijímá keep, lower, upper nebo title, ne " + Quoted(value);
          return result;
        }
        break;
      case ValueKind::kNone:
      case ValueKind::kText:
        break;
    }
    if (known->field != nullptr) options.controls.*known->field = text;

    switch (known->id) {
      case OptionId::kMask:
        options.FiltrPripon = text;
        break;
      case OptionId::kFrontBack:
        options.controls.ZamenABFrontBack = true;
        break;
      case OptionId::kByDate:
        options.command = Command::kRenameByDate;
        options.NameS = text;
        break;
      case OptionId::kUndo:
        options.command = Command::kUndo;
        break;
      case OptionId::kHistory:
        options.command = Command::kHistory;
        break;
      case OptionId::kId:
        // An empty id would choose the newest pass, which is not what was asked.
        if (value.empty()) {
          result.error = "volba " + Quoted(known->name) +
                         " potřebuje označení průchodu (vypíše je „tramsel-cli --history“)";
          return result;
        }
        // Ids are written in small letters; one typed in capitals means the same.
        options.undo_id = std::string(value);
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
        return result;
      case OptionId::kVersion:
        options.command = Command::kVersion;
        return result;
      default:
        break;
    }
    given.push_back(known);
  }

  // Options that the chosen command would throw away are refused rather
  // than silently ignored: the user meant something by them.
  const auto was_given = [&given](OptionId id) {
    return std::any_of(given.begin(), given.end(),
                       [id](const OptionEntry* known) { return known->id == id; });
  };
  for (const ApartCommand& apart : kApartCommands) {
    if (!was_given(apart.option)) continue;
    for (const OptionEntry* known : given) {
      if (known->id == apart.option ||
          std::find(apart.also.begin(), apart.also.end(), known->id) != apart.also.end())
        continue;
      result.error = "volbu " + Quoted(NameOf(apart.option)) + " nelze spojit s volbou " +
                     Quoted(known->name) + ": " + std::string(apart.unused);
      return result;
    }
  }
  if (was_given(OptionId::kId) && !was_given(OptionId::kUndo)) {
    result.error = "volba " + Quoted("--id") + " se použije jen spolu s volbou " + Quoted("--undo");
    return result;
  }
  for (const Refinement& refinement : kRefinements) {
    const bool refined = std::any_of(given.begin(), given.end(), [&](const OptionEntry* known) {
      return known->id == refinement.option;
    });
    if (refined && (options.controls.*refinement.field).empty() &&
        options.command != Command::kRenameByDate) {
      result.error = "volba " + Quoted(NameOf(refinement.option)) +
                     " se použije jen spolu s neprázdnou volbou " +
                     Quoted(NameOf(refinement.needs));
      return result;
    }
  }
  if (options.command == Command::kRenameByDate) {
    for (const OptionEntry* known : given) {
      if (known->of_the_pass) {
        result.error = "volbu " + Quoted("--by-date") + " nelze spojit s volbou " +
                       Quoted(known->name) + ": přejmenování dle data ji nepoužívá";
        return result;
      }
    }
  } else if (!options.controls.ZapisRadu.empty()) {
    for (const OptionEntry* known : given) {
      if (LostInSeriesReset(*known, options.controls)) {
        result.error = "volbu " + Quoted("--series") + " nelze spojit s volbou " +
                       Quoted(known->name) + ": zápis řady ji vyprázdní";
        return result;
      }
    }
  }
  return result;
}

std::string UsageText() {
  return R"(Použití: tramsel-cli [VOLBY] [ADRESÁŘ]

Přejmenuje soubory v ADRESÁŘI (bez něj v aktuálním adresáři) stejně jako
tlačítko „Přepiš názvy“ okna Tramsel, s volbou --by-date jako „Dle vzniku“.
Každá volba nastaví text jednoho pole okna přesně tak, jak je zadán; pole,
jehož volba chybí, je jako v nově otevřeném okně. Soubor se stejným názvem,
jako má tento program, se nikdy nepřejmenuje. Žádný soubor se nepřepíše.

Které soubory:
  --mask MASKA              Filtr: masky oddělené „;“ (výchozí „*.*“)

Úpravy názvu, v tomto pořadí:
  --replace TEXT            Co nahradit: nahradí každý výskyt TEXTU ...
  --with TEXT               ... Čím nahradit (bez něj výskyty smaže)
  --before-frontback TEXT   Co před: Front/Back: TEXT místo znaku před
                            koncovým front nebo back
  --case keep|lower|upper|title
                            Velikost písma: Neměnit, vše malé, VŠE VELKÉ,
                            První Velké (výchozí keep)
  --delete-front N          Smazat znaků ze předu
  --delete-back N           Smazat znaků ze zadu (před posledními čtyřmi)
  --add-ext PŘÍPONA         Přidej příponu (když není), nejvýš 3 znaky
  --swap-ext STARÁ          Přepiš příponu STARÁ ...; přípona názvu se
                            s ní porovná převedená na malá písmena, STARÁ
                            se tedy píše malými (jpg najde .JPG i .jpg,
                            JPG nenajde nic)
  --to NOVÁ                 ... příponou NOVÁ (bez ní příponu odstraní)
  --series TEXT             Zapiš řadu: TEXT a pořadové číslo (track1,
                            track2...); nelze spojit s úpravami, které
                            zápis řady vyprázdní
  --frontback               Zaměň 1, 2, a, b na konci za Front, Back
  --insert TEXT             Přidat znaky před ...
  --at N                    ... znak číslo N (výchozí 1)

Místo úprav:
  --by-date NÁZEV           Dle vzniku: seřadí soubory dle data poslední
                            změny a přejmenuje je na NÁZEV a pořadové číslo;
                            lze spojit jen s --mask, --dry-run a --json

Vrácení a historie:
  --undo                    vezme zpět poslední průchod v ADRESÁŘI, který
                            ještě vrácen nebyl (i průchod z okna); další
                            --undo vezme zpět ten před ním. Soubor vrátí jen
                            tehdy, nese-li nový název stále týž soubor, a nic
                            nepřepíše; co ponechá, vypíše i s důvodem. Lze
                            spojit jen s --id, --dry-run, --json a
                            --no-journal
  --id ID                   s --undo: vezme zpět průchod s označením ID
                            (nebo jeho začátkem) z výpisu --history, třeba i
                            samo vrácení
  --history                 vypíše zaznamenané průchody ADRESÁŘE, nejnovější
                            první: označení, datum a čas, příkaz, kolik
                            souborů přejmenoval a zda byl zastaven či vrácen;
                            lze spojit jen s --json
  --no-journal              přejmenuje bez záznamu, takže průchod nepůjde
                            vrátit

Záznam pro vrácení se zapíše dřív než přejmenování, která popisuje, do
složky $XDG_STATE_HOME/tramsel (jinak ~/.local/state/tramsel, na Windows
%LOCALAPPDATA%\Tramsel); ponechá se posledních 100 průchodů. Nelze-li jej
zapsat, nic se nepřejmenuje (kód 2), leda s --no-journal.

Ctrl+C (SIGINT), SIGTERM a zavřený terminál (SIGHUP) zastaví průchod po
přejmenování, které právě probíhá: vypíšou se řádky všech dosud zpracovaných
souborů, souhrn a řádek „Průchod zastaven po N z M souborů“. Zpět jej vezme
tramsel-cli --undo.

Výstup:
  -n, --dry-run             nic nepřejmenuje, jen ukáže, co by se stalo
  --json                    jeden objekt JSON na řádek:
                            {"old":…, "new":…, "status":…, "error":…};
                            bajt názvu, který není UTF-8, je v něm \udcXX
  -h, --help                tato nápověda
  -V, --version             verze programu

Zadání hodnot:
  --volba=HODNOTA           HODNOTA se vezme doslova, i když začíná „-“;
                            hodnota za mezerou, která je názvem známé volby
                            (--insert --dry-run), se odmítne
  --                        vše za ním je adresář, ne volba
  Každou volbu lze zadat jen jednou. --with platí jen s --replace, --to jen
  se --swap-ext a --at jen s --insert (s neprázdnou hodnotou); volba, kterou
  by příkaz nepřečetl, se odmítne a nic se nepřejmenuje.

Stavy: renamed (přejmenováno), unchanged (beze změny), skipped (vynecháno),
failed (selhalo); ve zkušebním běhu planned (bude přejmenováno) a conflict
(přejmenování by selhalo). Vrácení: renamed (vráceno zpět), failed (nelze
vrátit: soubor už neexistuje, pod názvem je jiný soubor nebo je původní název
obsazen), skipped (průchod soubor nepřejmenoval).

Řádky výstupu se vypisují průběžně, po kusech: nejpozději po 64 KiB nebo
po 100 ms.

Návratový kód: 0 když se vše přejmenovalo (nebo by se přejmenovalo),
1 když některé přejmenování selhalo (nebo by selhalo), 2 při chybném zadání,
když do adresáře nelze přejít, když nelze zapsat záznam pro vrácení nebo
když --undo nemá co vrátit, 3 při vnitřní chybě (například došla paměť:
vypsané řádky pak ukazují vše, co se stihlo, ostatní soubory zůstaly, jak
byly) nebo když nelze zapsat výpis (přejmenování přesto proběhnou do konce);
130 po SIGINT, 143 po SIGTERM a 129 po SIGHUP (průchod byl zastaven).
)";
}

}  // namespace tramsel::cli
