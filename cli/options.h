// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tramsel-cli: every option sets one control's text
// exactly as typed, so the CLI renames as the window would with the same
// fields filled in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rename/controls.h"
#include "rename/text.h"
#include "texts/history_text.h"

namespace tramsel::cli {

enum class Command { kRenamePass, kRenameByDate, kUndo, kHistory, kHelp, kVersion };

struct Options {
  Command command = Command::kRenamePass;
  ControlValues controls;  // as a newly opened window has them
  Text FiltrPripon = AsciiText("*.*");
  Text NameS;                     // with --by-date
  std::optional<Text> directory;  // none: the current directory
  bool dry_run = false;
  bool json = false;
  bool no_journal = false;  // rename without a journal: no undo
  std::string undo_id;      // with --undo: that pass (or the start of its id)
};

struct ParseResult {
  Options options;
  std::string error;  // Czech, names the option; empty when all is well
  bool ok() const { return error.empty(); }
};

// The arguments after the program name, as bytes (UTF-8 where valid).
ParseResult ParseArguments(const std::vector<std::string>& arguments);

// The text of --help.
std::string UsageText();

}  // namespace tramsel::cli
