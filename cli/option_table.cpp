// SPDX-License-Identifier: GPL-3.0-or-later
#include "option_table.h"

namespace tramsel::cli {

namespace {

// Each row fills Option by position: name, id, kind, control, short name, help. The kind decides
// how ReadOption parses the word: a kSwitch refuses "=value" and leaves the next word alone, a
// kText takes one or the other. A new row also needs its id in OptionId and a case in Apply, and
// --undo and --history refuse it unless their row in kApartCommands lists it. The control stays
// null here, which is how UnreadControlError tells these rows from the controls.
constexpr Option kOwnOptions[] = {
    {"--mask",
     OptionId::kMask,
     ControlKind::kText,
     nullptr,
     {},
     {"MASKA", "Filtr: masky oddělené „;“ (výchozí „*.*“)"}},
    {"--by-date",
     OptionId::kByDate,
     ControlKind::kText,
     nullptr,
     {},
     {"NÁZEV",
      "Dle vzniku: seřadí soubory dle data poslední\n"
      "změny a přejmenuje je na NÁZEV a pořadové číslo;\n"
      "lze spojit jen s --mask, --photos, --dry-run a\n"
      "--json"}},
    {"--photos",
     OptionId::kPhotos,
     ControlKind::kSwitch,
     nullptr,
     {},
     {{},
      "s --by-date: fotografie seřadí dle data pořízení\n"
      "(EXIF, XMP, video, Takeout, jinak čas souboru),\n"
      "soubory téhož jména (RAW+JPEG) a doprovodné\n"
      "soubory (.xmp, .aae, .json) dostanou jedno číslo\n"
      "a každý si ponechá celou příponu"}},
    {"--undo",
     OptionId::kUndo,
     ControlKind::kSwitch,
     nullptr,
     {},
     {{},
      "vezme zpět poslední průchod v ADRESÁŘI, který\n"
      "ještě vrácen nebyl (i průchod z okna); další\n"
      "--undo vezme zpět ten před ním. Soubor vrátí jen\n"
      "tehdy, nese-li nový název stále týž soubor, a nic\n"
      "nepřepíše; co ponechá, vypíše i s důvodem. Lze\n"
      "spojit jen s --id, --dry-run, --json a\n"
      "--no-journal"}},
    {"--id",
     OptionId::kId,
     ControlKind::kText,
     nullptr,
     {},
     {"ID",
      "s --undo: vezme zpět průchod s označením ID\n"
      "(nebo jeho začátkem) z výpisu --history, třeba i\n"
      "samo vrácení"}},
    {"--history",
     OptionId::kHistory,
     ControlKind::kSwitch,
     nullptr,
     {},
     {{},
      "vypíše zaznamenané průchody ADRESÁŘE, nejnovější\n"
      "první: označení, datum a čas, příkaz, kolik\n"
      "souborů přejmenoval a zda byl zastaven či vrácen;\n"
      "lze spojit jen s --json"}},
    {"--no-journal",
     OptionId::kNoJournal,
     ControlKind::kSwitch,
     nullptr,
     {},
     {{},
      "přejmenuje bez záznamu, takže průchod nepůjde\n"
      "vrátit"}},
    // The short names are those that other renamers and GNU tools have
    // taught users.
    {"--dry-run",
     OptionId::kDryRun,
     ControlKind::kSwitch,
     nullptr,
     "-n",
     {{}, "nic nepřejmenuje, jen ukáže, co by se stalo"}},
    {"--json",
     OptionId::kJson,
     ControlKind::kSwitch,
     nullptr,
     {},
     {{},
      "jeden objekt JSON na řádek:\n"
      "{\"old\":…, \"new\":…, \"status\":…, \"error\":…};\n"
      "bajt názvu, který není UTF-8, je v něm \\udcXX"}},
    {"--help", OptionId::kHelp, ControlKind::kSwitch, nullptr, "-h", {{}, "tato nápověda"}},
    {"--version", OptionId::kVersion, ControlKind::kSwitch, nullptr, "-V", {{}, "verze programu"}},
};

// Joined to the core's controls by the option's spelling alone, so a control renamed there must be
// renamed here too, or it loses its help.
struct ControlWords {
  std::string_view option;  // the control's
  OptionHelp help;
};

// The words of the window's fields, so that a user of both finds them.
constexpr ControlWords kControlWords[] = {
    {"--replace", {"TEXT", "Co nahradit: nahradí každý výskyt TEXTU ..."}},
    {"--with", {"TEXT", "... Čím nahradit (bez něj výskyty smaže)"}},
    {"--before-frontback",
     {"TEXT",
      "Co před: Front/Back: TEXT místo znaku před\n"
      "koncovým front nebo back"}},
    {"--case",
     {"keep|lower|upper|title",
      "Velikost písma: Neměnit, vše malé, VŠE VELKÉ,\n"
      "První Velké (výchozí keep)"}},
    {"--delete-front", {"N", "Smazat znaků ze předu"}},
    {"--delete-back", {"N", "Smazat znaků ze zadu (před posledními čtyřmi)"}},
    {"--add-ext", {"PŘÍPONA", "Přidej příponu (když není), nejvýš 3 znaky"}},
    {"--swap-ext",
     {"STARÁ",
      "Přepiš příponu STARÁ ...; přípona názvu se\n"
      "s ní porovná převedená na malá písmena, STARÁ\n"
      "se tedy píše malými (jpg najde .JPG i .jpg,\n"
      "JPG nenajde nic)"}},
    {"--to", {"NOVÁ", "... příponou NOVÁ (bez ní příponu odstraní)"}},
    {"--series",
     {"TEXT",
      "Zapiš řadu: TEXT a pořadové číslo (track1,\n"
      "track2...); nelze spojit s úpravami, které\n"
      "zápis řady vyprázdní"}},
    {"--frontback", {{}, "Zaměň 1, 2, a, b na konci za Front, Back"}},
    {"--insert", {"TEXT", "Přidat znaky před ..."}},
    {"--at", {"N", "... znak číslo N (výchozí 1)"}},
};

// Compares the text of the names, row by row. A control without a row gets empty help but is still
// found and parsed, since FindOption does not depend on these words.
OptionHelp HelpOf(const Control& control) {
  for (const ControlWords& words : kControlWords) {
    if (words.option == control.option) return words.help;
  }
  return {};
}

}  // namespace

// The result keeps a pointer to the control, which ApplyControl later follows, so the control must
// outlive the Option: pass an entry of a lasting table, not a temporary.
Option OptionOf(const Control& control) {
  return {control.option, OptionId::kControl, control.kind, &control, {}, HelpOf(control)};
}

// Expects the bare name: ReadOption cuts "--mask=x" to "--mask" first, as the whole word would
// match nothing. The CLI's own rows are searched before the controls, so they win if a name is in
// both.
std::optional<Option> FindOption(std::string_view name) {
  for (const Option& own : kOwnOptions) {
    // A short name yields the same row as the long one, so "-n --dry-run" is caught as given
    // twice: both carry the name "--dry-run". Without the test for an empty short name, an empty
    // name would match the first row that has none, --mask.
    if (own.name == name || (!own.short_name.empty() && own.short_name == name)) return own;
  }
  if (const Control* control = ControlOfOption(name)) return OptionOf(*control);
  return std::nullopt;
}

// The reference is to the static table, so it and the name in it stay valid for the whole run.
const Option& OwnOption(OptionId id) {
  for (const Option& own : kOwnOptions) {
    if (own.id == id) return own;
  }
  return kOwnOptions[0];  // every id but kControl has its row
}

}  // namespace tramsel::cli
