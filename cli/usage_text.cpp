// SPDX-License-Identifier: GPL-3.0-or-later
// --help: the prose around the options, and each option's lines made from
// the table of options, in the order of the edits.
#include <string>
#include <string_view>

#include "option_table.h"
#include "options.h"

namespace tramsel::cli {

namespace {

// Builds the --help text in one string, fixed Czech prose alternating with entries made from the
// option table. UsageText sets the order of the sections, AppendOption joins the left part of an
// entry, and AppendLines sets the help beside it. The two entries written by hand near the end go
// through AppendLines as well, so they line up with the rest. The help column counts from 0 and
// includes the indent of two spaces.
constexpr std::size_t kHelpColumn = 28;

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so ADRESÁŘ is 7, not its 9
// bytes. Padding by bytes would shift the help left after accented letters.
std::size_t CodePoints(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// "  --replace TEXT            Co nahradit: ...": the help in a column of
// its own, below the name when the name reaches into it.
void AppendLines(std::string_view left, std::string_view text, std::string& out) {
  out += "  ";
  out += left;
  std::size_t column = 2 + CodePoints(left);
  // Equality moves the help down too, so at least one space stays between name and help: 25 code
  // points reach column 27 and get one space, 26 reach column 28 and break the line. It also keeps
  // the unsigned subtraction below from wrapping.
  if (column >= kHelpColumn) {
    out += '\n';
    column = 0;
  }
  for (;;) {
    // Without a further line break `end` is npos and substr takes the rest, so even an empty text
    // yields one line.
    const std::size_t end = text.find('\n');
    out.append(kHelpColumn - column, ' ');
    out += text.substr(0, end);
    out += '\n';
    column = 0;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void AppendOption(const Option& option, std::string& out) {
  std::string left;
  if (!option.short_name.empty()) {
    left += option.short_name;
    left += ", ";
  }
  left += option.name;
  if (!option.help.value.empty()) {
    left += ' ';
    left += option.help.value;
  }
  AppendLines(left, option.help.text, out);
}

void AppendOwn(std::initializer_list<OptionId> ids, std::string& out) {
  for (const OptionId id : ids) AppendOption(OwnOption(id), out);
}

// Raw text is printed with its line breaks as they stand. It ends right after a heading's line,
// where the first entry follows.
constexpr std::string_view kIntroduction = R"(Použití: tramsel-cli [VOLBY] [ADRESÁŘ]

Přejmenuje soubory v ADRESÁŘI (bez něj v aktuálním adresáři) stejně jako
tlačítko „Přepiš názvy“ okna Tramsel, s volbou --by-date jako „Dle vzniku“.
Každá volba nastaví text jednoho pole okna přesně tak, jak je zadán; pole,
jehož volba chybí, je jako v nově otevřeném okně. Soubor se stejným názvem,
jako má tento program, se nikdy nepřejmenuje. Žádný soubor se nepřepíše.

Které soubory:
)";

constexpr std::string_view kJournalAndSignals = R"(
Záznam pro vrácení se zapíše dřív než přejmenování, která popisuje, do
složky $XDG_STATE_HOME/tramsel (jinak ~/.local/state/tramsel, na Windows
%LOCALAPPDATA%\Tramsel); ponechá se posledních 100 průchodů. Nelze-li jej
zapsat, nic se nepřejmenuje (kód 2), leda s --no-journal.

Ctrl+C (SIGINT), SIGTERM a zavřený terminál (SIGHUP) zastaví průchod po
přejmenování, které právě probíhá: vypíšou se řádky všech dosud zpracovaných
souborů, souhrn a řádek „Průchod zastaven po N z M souborů“. Zpět jej vezme
tramsel-cli --undo.

Výstup:
)";

// The 64 KiB and 100 ms named here are OutputWriter's kChunk and kInterval; nothing ties the prose
// to them, so change both together.
constexpr std::string_view kValuesRule =
    R"(  Každou volbu lze zadat jen jednou. --with platí jen s --replace, --to jen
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

}  // namespace

std::string UsageText() {
  std::string out(kIntroduction);
  AppendOwn({OptionId::kMask}, out);
  out += "\nÚpravy názvu, v tomto pořadí:\n";
  // A control added to kControls shows up here by itself, while an option of the CLI's own is
  // shown only if its id stands in one of the AppendOwn lists.
  for (const Control& control : kControls) AppendOption(OptionOf(control), out);
  out += "\nMísto úprav:\n";
  AppendOwn({OptionId::kByDate, OptionId::kPhotos}, out);
  out += "\nVrácení a historie:\n";
  AppendOwn({OptionId::kUndo, OptionId::kId, OptionId::kHistory, OptionId::kNoJournal}, out);
  out += kJournalAndSignals;
  AppendOwn({OptionId::kDryRun, OptionId::kJson, OptionId::kHelp, OptionId::kVersion}, out);
  out += "\nZadání hodnot:\n";
  AppendLines("--volba=HODNOTA",
              "HODNOTA se vezme doslova, i když začíná „-“;\n"
              "hodnota za mezerou, která je názvem známé volby\n"
              "(--insert --dry-run), se odmítne",
              out);
  AppendLines("--", "vše za ním je adresář, ne volba", out);
  out += kValuesRule;
  return out;
}

}  // namespace tramsel::cli
