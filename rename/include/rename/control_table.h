// SPDX-License-Identifier: GPL-3.0-or-later
// The controls that a rename pass reads, one row each. The window's widget
// map, the journal's header, tramsel-cli's options and help, its history's
// command line and the series reset all read this table, so that a control
// is described once.
#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "rename/controls.h"
#include "rename/text.h"

namespace tramsel {

// How a control's value follows its tramsel-cli option.
enum class ControlKind {
  kText,          // any text, as typed
  kNumber,        // a number as the window reads it
  kExtension,     // at most 3 characters, like the window's extension fields
  kOldExtension,  // the same, and in small letters: a name's extension is
                  // lower-cased before it is compared, so a capital never matches
  kCase,          // one of kCaseWords
  kSwitch,        // no value: the option ticks the check box
};

// Where the control's value lives: a field's text, the radio group's
// index, the check box's tick.
using ControlMember =
    std::variant<Text ControlValues::*, int ControlValues::*, bool ControlValues::*>;

struct Control {
  std::string_view name;  // the widget's object name, and the journal's key
  ControlMember member;
  std::string_view option;  // tramsel-cli's option
  ControlKind kind;
  // The control that this one only refines: it counts only when that one
  // is set.
  std::string_view refines;
  bool emptied_by_series;  // the series reset empties it
  bool read_by_date;       // the rename by date reads it
};

// RadioGroup1's items as tramsel-cli names them, by index.
inline constexpr std::string_view kCaseWords[] = {"keep", "lower", "upper", "title"};

// In the order of the pipeline's edits, which is also the order in which
// the series reset empties them and tramsel-cli lists them.
inline constexpr Control kControls[] = {
    {"CoNahradit", &ControlValues::CoNahradit, "--replace", ControlKind::kText, {}, true, false},
    {"CimNahradit", &ControlValues::CimNahradit, "--with", ControlKind::kText, "CoNahradit", true,
     false},
    {"CoPredFrontBack",
     &ControlValues::CoPredFrontBack,
     "--before-frontback",
     ControlKind::kText,
     {},
     true,
     false},
    {"RadioGroup1", &ControlValues::RadioGroup1, "--case", ControlKind::kCase, {}, true, false},
    {"LabeledEdit1",
     &ControlValues::LabeledEdit1,
     "--delete-front",
     ControlKind::kNumber,
     {},
     true,
     false},
    {"LabeledEdit2",
     &ControlValues::LabeledEdit2,
     "--delete-back",
     ControlKind::kNumber,
     {},
     true,
     false},
    {"LabeledEdit3",
     &ControlValues::LabeledEdit3,
     "--add-ext",
     ControlKind::kExtension,
     {},
     false,
     false},
    {"LabeledEdit4",
     &ControlValues::LabeledEdit4,
     "--swap-ext",
     ControlKind::kOldExtension,
     {},
     true,
     false},
    {"LabeledEdit5", &ControlValues::LabeledEdit5, "--to", ControlKind::kExtension, "LabeledEdit4",
     true, false},
    {"ZapisRadu", &ControlValues::ZapisRadu, "--series", ControlKind::kText, {}, false, false},
    {"ZamenABFrontBack",
     &ControlValues::ZamenABFrontBack,
     "--frontback",
     ControlKind::kSwitch,
     {},
     false,
     false},
    {"LabeledEdit7",
     &ControlValues::LabeledEdit7,
     "--insert",
     ControlKind::kText,
     {},
     false,
     false},
    {"LabeledEdit8", &ControlValues::LabeledEdit8, "--at", ControlKind::kNumber, "LabeledEdit7",
     false, false},
};

// The row of that name or option, or nullptr.
const Control* FindControl(std::string_view name);
const Control* ControlOfOption(std::string_view option);

// The value as one text: a field's text, the radio group's index in plain
// decimal, the check box as 0 or 1.
Text ValueText(const Control& control, const ControlValues& values);
// Takes a text as ValueText gives it; false, and nothing set, for any other.
bool SetValueText(const Control& control, ControlValues& values, const Text& text);

// Whether the value is not what a newly opened window shows.
bool DiffersFromNewWindow(const Control& control, const ControlValues& values);
// A field emptied, the radio group at its first item, the box not ticked.
void Empty(const Control& control, ControlValues& values);

}  // namespace tramsel
