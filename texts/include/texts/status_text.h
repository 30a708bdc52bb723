// SPDX-License-Identifier: GPL-3.0-or-later
// The window's status bar after a command: one line, without a newline,
// of what the command did, that stays until the next command.
#pragma once

#include <string>

#include "texts/outcome_text.h"

namespace tramsel {

enum class StatusCommand { kPass, kByDate, kUndo };

struct StatusFacts {
  StatusCommand command = StatusCommand::kPass;
  Counts counts;
  bool stopped = false;
  // Ctrl+Z would take it back: it was journaled and renamed something.
  bool undoable = false;
};

// "Přejmenováno: 30, odmítnuto: 1 (F5 ukáže proč), Ctrl+Z vrátí"
std::string StatusLine(const StatusFacts& facts);

}  // namespace tramsel
