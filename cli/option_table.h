// SPDX-License-Identifier: GPL-3.0-or-later
// tramsel-cli's options: one for each control of the core's table, and the
// CLI's own (which files, which command, how to answer). The parser and
// --help both read them from here.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "rename/control_table.h"

namespace tramsel::cli {

enum class OptionId {
  kControl,  // sets the control of Option::control
  kMask,
  kByDate,
  kPhotos,
  kUndo,
  kId,
  kHistory,
  kNoJournal,
  kDryRun,
  kJson,
  kHelp,
  kVersion,
};

// How --help shows an option: the name of its value, and its lines.
struct OptionHelp {
  std::string_view value;  // empty for a switch
  std::string_view text;   // lines joined by "\n"
};

struct Option {
  std::string_view name;
  OptionId id = OptionId::kControl;
  ControlKind kind = ControlKind::kSwitch;
  const Control* control = nullptr;  // with OptionId::kControl
  std::string_view short_name;       // "-n", or empty
  OptionHelp help;
};

// The option of that long or short name, or none.
std::optional<Option> FindOption(std::string_view name);
// The CLI's own option of that id.
const Option& OwnOption(OptionId id);
// The option that sets this control.
Option OptionOf(const Control& control);

}  // namespace tramsel::cli
