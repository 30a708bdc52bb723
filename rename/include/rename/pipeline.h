// SPDX-License-Identifier: GPL-3.0-or-later
// The name pipeline: ten edits, always in this order, each switched on by its
// control. Nothing here checks the result; the rename decides what the file
// system accepts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rename/controls.h"
#include "rename/text.h"

namespace tramsel {

// What the series step needs from the pass around it.
struct SeriesContext {
  std::int32_t SeriesCounter = 0;  // raised by the series step, never reset
  std::int32_t entry_count = 0;    // of the whole list, own executable too
  Text application_title = AsciiText(kApplicationTitle);
};

Text RunPipeline(const Text& OldName, const ControlValues& controls, SeriesContext& series);
// False when every step is switched off: RunPipeline then gives every name
// back as it is.
bool AnyStepOn(const ControlValues& controls);

// The steps, for tests and for anyone reading the pipeline.
Text ReplaceAll(Text NewName, const Text& CoNahradit, const Text& CimNahradit);
Text InsertBeforeFrontBack(Text NewName, const Text& CoPredFrontBack);
Text ChangeCase(Text NewName, int RadioGroup1);
Text DeleteFromFront(Text NewName, const Text& LabeledEdit1);
Text DeleteFromBack(Text NewName, const Text& LabeledEdit2);
Text AddMissingExtension(Text NewName, const Text& LabeledEdit3);
Text OverwriteExtension(Text NewName, const Text& LabeledEdit4, const Text& LabeledEdit5);
Text NumberInSeries(Text NewName, const Text& OldName, const Text& ZapisRadu,
                    const Text& LabeledEdit3, SeriesContext& series);
Text SwapTrailingFrontBack(Text NewName, bool ZamenABFrontBack);
Text InsertBeforeCharacter(Text NewName, const Text& LabeledEdit7, const Text& LabeledEdit8);

// What the edits can do to a name's length: RunPipeline never gives OldName
// a new name shorter than this (0 when step 8 makes the name anew).
std::int64_t ShortestNewName(const Text& OldName, const ControlValues& controls);
// The beginning of ReplaceAll's result, made without the rest: at least
// `length` characters of it (all, when it is shorter).
Text ReplaceAllBeginning(const Text& NewName, const Text& CoNahradit, const Text& CimNahradit,
                         std::size_t length);

// Zeros in front of digits until the text is width long; never cuts.
Text PadWithZeros(const Text& digits, std::uint8_t width);

}  // namespace tramsel
