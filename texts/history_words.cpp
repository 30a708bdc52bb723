// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/history_words.h"

#include <vector>

#include "texts/command_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"

namespace tramsel {

namespace {

void AddPart(std::string& out, const std::string& part) {
  if (!out.empty()) out += ", ";
  out += part;
}

// The labels of the fields, as the form shows them, without their colons.
std::string PassFields(const JournalHeader& header) {
  const ControlValues& c = header.controls;
  std::string out;
  // Only what the pass read: a field that refines an empty one is not.
  if (!c.CoNahradit.empty()) {
    AddPart(out, "Co nahradit " + Quoted(c.CoNahradit) + " → " + Quoted(c.CimNahradit));
  }
  constexpr const char* kCases[] = {"Neměnit", "vše malé", "VŠE VELKÉ", "První Velké"};
  if (c.RadioGroup1 > 0 && c.RadioGroup1 < 4) {
    AddPart(out, std::string("Velikost písma „") + kCases[c.RadioGroup1] + "“");
  }
  if (!c.LabeledEdit1.empty()) AddPart(out, "Smazat znaků ze předu " + Quoted(c.LabeledEdit1));
  if (!c.LabeledEdit2.empty()) AddPart(out, "Smazat znaků ze zadu " + Quoted(c.LabeledEdit2));
  if (!c.LabeledEdit7.empty()) {
    AddPart(out, "Přidat znaky " + Quoted(c.LabeledEdit7) + " před znak číslo " +
                     Quoted(c.LabeledEdit8));
  }
  if (!c.LabeledEdit3.empty()) AddPart(out, "Přidej příponu " + Quoted(c.LabeledEdit3));
  if (!c.LabeledEdit4.empty()) {
    AddPart(out, "Přepiš příponu " + Quoted(c.LabeledEdit4) + " → " + Quoted(c.LabeledEdit5));
  }
  if (!c.ZapisRadu.empty()) AddPart(out, "Zapiš řadu " + Quoted(c.ZapisRadu));
  if (!c.CoPredFrontBack.empty()) AddPart(out, "Co před Front/Back " + Quoted(c.CoPredFrontBack));
  if (c.ZamenABFrontBack) AddPart(out, "Zaměň 1,2,a,b za Front,Back");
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
