// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/history_words.h"

#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "rename/control_table.h"
#include "texts/command_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"

namespace tramsel {

namespace {

void AddPart(std::string& out, const std::string& part) {
  if (!out.empty()) out += ", ";
  out += part;
}

// The form's labels of the fields, without their colons, in the order the
// history names them, each by its control's tramsel-cli option in the
// core's table; a field that refines another is worded with it.
struct FieldWords {
  std::string_view option;
  const char* label;
  const char* joiner = nullptr;      // between the value and the refining one
  std::string_view refined_by = {};  // the refining control's option
};
constexpr FieldWords kFieldWords[] = {
    {"--replace", "Co nahradit ", " → ", "--with"},
    {"--case", "Velikost písma "},
    {"--delete-front", "Smazat znaků ze předu "},
    {"--delete-back", "Smazat znaků ze zadu "},
    {"--insert", "Přidat znaky ", " před znak číslo ", "--at"},
    {"--add-ext", "Přidej příponu "},
    {"--swap-ext", "Přepiš příponu ", " → ", "--to"},
    {"--series", "Zapiš řadu "},
    {"--before-frontback", "Co před Front/Back "},
    {"--frontback", "Zaměň 1,2,a,b za Front,Back"},
};

// The case's items as the form shows them, by index.
constexpr const char* kCases[] = {"Neměnit", "vše malé", "VŠE VELKÉ", "První Velké"};

// The words of one field, or nothing when the pass did not read it.
std::string FieldPart(const FieldWords& words, const ControlValues& values) {
  const Control& control = *ControlOfOption(words.option);
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = values.*member;
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, Text>) {
          if (value.empty()) return {};
          std::string part = words.label + Quoted(value);
          if (words.joiner != nullptr) {
            part += words.joiner + Quoted(ValueText(*ControlOfOption(words.refined_by), values));
          }
          return part;
        } else if constexpr (std::is_same_v<Value, int>) {
          if (value <= 0 || value >= 4) return {};
          return std::string(words.label) + "„" + kCases[value] + "“";
        } else {
          return value ? words.label : std::string();
        }
      },
      control.member);
}

std::string PassFields(const JournalHeader& header) {
  std::string out;
  // Only what the pass read: a field that refines an empty one is not.
  for (const FieldWords& words : kFieldWords) {
    if (std::string part = FieldPart(words, header.controls); !part.empty()) AddPart(out, part);
  }
  if (out.empty()) out = "Přepiš názvy, žádné pole nevyplněno";
  return out;
}

std::string Number(std::size_t number) { return std::to_string(number); }

}  // namespace

std::string FailureState(const Outcome& failure) {
  OutcomeRecord record;
  record.kind = failure.kind;
  record.refusal = failure.refusal;
  record.SetSystemError(failure.system_error);
  return StatusText(record, false);
}

std::string PassDescription(const JournalHeader& header, const std::string& undone) {
  std::string out;
  switch (header.command) {
    case JournalCommand::kRenamePass:
      out = PassFields(header);
      break;
    case JournalCommand::kRenameByDate:
      out = "Dle vzniku " + Quoted(header.NameS);
      if (header.photos) AddPart(out, "fotografie");
      break;
    case JournalCommand::kUndo:
      return "Vrácení přepisu " + (undone.empty() ? header.undoes : undone);
  }
  if (header.mask != U"*.*") AddPart(out, "Filtr " + Quoted(header.mask));
  return out;
}

std::string RenamedCount(const JournalEntry& entry) {
  const PassTally& tally = entry.tally;
  if (!entry.finished) return "nejvýš " + Number(entry.planned);
  std::string out = Number(tally.renamed);
  if (entry.header.command == JournalCommand::kUndo && tally.undo_counts) {
    if (tally.unable > 0) out += ", nelze vrátit: " + Number(tally.unable);
  } else if (tally.failed > 0) {
    out += ", odmítnuto: " + Number(tally.failed);
  }
  return out;
}

std::string PassState(const JournalEntry& entry) {
  std::string out;
  if (entry.running) {
    out = "běží";
  } else if (!entry.finished) {
    // Killed, or the power went: the journal knows the plan, not the answers.
    out = "nedokončeno";
  } else if (entry.tally.stopped) {
    out = "zastaveno po " + Number(entry.tally.handled) + " z " + Number(entry.tally.total);
  }
  if (entry.undone) {
    AddPart(out, "vráceno");
  } else if (entry.back > 0) {
    AddPart(out, "vráceno zčásti (" + Number(entry.back) + " z " + Number(entry.Asked()) + ")");
  }
  return out.empty() ? "hotovo" : out;
}

std::string RecordState(const Journal& journal, std::size_t index, const Outcome* failure) {
  if (failure != nullptr) return FailureState(*failure);
  const JournalEntry& entry = journal.Entry();
  if (journal.IsBack(index)) return "vráceno";
  if (!entry.finished) return "nejspíš přejmenováno (průchod nedoběhl)";
  if (index >= entry.Asked()) return "nepožádáno (průchod se zastavil)";
  return entry.header.command == JournalCommand::kUndo ? "přejmenováno zpět" : "přejmenováno";
}

}  // namespace tramsel
