// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tramsel-cli: every option sets one control's text
// exactly as typed, so the CLI renames as the window would with the same
// fields filled in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "option_table.h"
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
  bool photos = false;            // --by-date in photo mode
  std::optional<Text> directory;  // none: the current directory
  bool dry_run = false;
  bool json = false;
  bool no_journal = false;  // rename without a journal: no undo
  std::string undo_id;      // with --undo: that pass (or the start of its id)
};

struct ParseResult {
  Options options;
  std::string error;  // Czech, names the option; empty when all is well
  // Czech: what the command will do, though likely not as meant.
  std::vector<std::string> warnings;
  bool ok() const { return error.empty(); }
};

// The arguments after the program name, as bytes (UTF-8 where valid).
ParseResult ParseArguments(const std::vector<std::string>& arguments);

// The parser's steps, in their order. Every error is Czech and names the
// option; the first one in the order of the arguments wins.

// One option as typed, its value not yet checked.
struct GivenOption {
  Option option;
  std::string value;  // empty for a switch
};

// 1. The words: options with their values, and the directory. At a word
// that cannot be read, `error` says why and `given` holds the options
// before it; --help and --version end the reading.
struct Words {
  std::vector<GivenOption> given;
  std::optional<Text> directory;
  std::string error;
};
Words ReadWords(const std::vector<std::string>& arguments);

// 2. The first value that its option cannot take, or the empty text.
std::string CheckValues(const std::vector<GivenOption>& given);

// 3. Checked values applied to `options`, then an option refused that the
// command would not read; the error, or the empty text.
std::string ApplyAndCrossCheck(const std::vector<GivenOption>& given, Options& options);

// What a listing through this mask does that is likely not meant.
std::vector<std::string> MaskWarnings(const Text& mask);

// The text of --help.
std::string UsageText();

}  // namespace tramsel::cli
