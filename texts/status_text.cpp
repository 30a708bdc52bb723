// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/status_text.h"

namespace tramsel {

std::string StatusLine(const StatusFacts& facts) {
  const Counts& counts = facts.counts;
  std::string line;
  if (facts.stopped) line = "Zastaveno. ";
  if (facts.command == StatusCommand::kUndo) {
    line += "Vráceno zpět: " + std::to_string(counts.renamed);
    // The box after the undo names each file left, with the reason.
    if (counts.failed > 0) line += ", nelze vrátit: " + std::to_string(counts.failed);
    return line;
  }
  if (facts.command == StatusCommand::kByDate) line += "Dle vzniku: ";
  line += (facts.command == StatusCommand::kByDate ? "přejmenováno: " : "Přejmenováno: ") +
          std::to_string(counts.renamed);
  if (counts.unchanged > 0) line += ", beze změny: " + std::to_string(counts.unchanged);
  // The preview opened after the command shows what the command did.
  if (counts.failed > 0)
    line += ", odmítnuto: " + std::to_string(counts.failed) + " (F5 ukáže proč)";
  if (facts.undoable && counts.renamed > 0) line += ", Ctrl+Z vrátí";
  return line;
}

}  // namespace tramsel
