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

// The steps, for tests and for anyone reading the pipeline; RunPipeline
// hands each the fields of controls.h that it reads.
Text ReplaceAll(Text NewName, const Text& what, const Text& with);
Text InsertBeforeFrontBack(Text NewName, const Text& text);
Text ChangeCase(Text NewName, int letter_case);  // 0 keep, 1 lower, 2 upper, 3 title
Text DeleteFromFront(Text NewName, const Text& count);
Text DeleteFromBack(Text NewName, const Text& count);
Text AddMissingExtension(Text NewName, const Text& extension);
Text OverwriteExtension(Text NewName, const Text& old_extension, const Text& new_extension);
Text NumberInSeries(Text NewName, const Text& OldName, const Text& series_text,
                    const Text& extension, SeriesContext& series);
Text SwapTrailingFrontBack(Text NewName, bool swap);
Text InsertBeforeCharacter(Text NewName, const Text& text, const Text& position);

// What the edits can do to a name's length: RunPipeline never gives OldName
// a new name shorter than this (0 when step 8 makes the name anew).
std::int64_t ShortestNewName(const Text& OldName, const ControlValues& controls);
// The beginning of ReplaceAll's result, made without the rest: at least
// `length` characters of it (all, when it is shorter).
Text ReplaceAllBeginning(const Text& NewName, const Text& what, const Text& with,
                         std::size_t length);
// Whether every new name of OldName is longer than `longest` characters
// whatever the steps do: step 1 trades each occurrence for a longer text,
// and the rest cannot take enough off. `shown` then gets the first
// `longest` + 1 characters of step 1's result.
bool AlwaysLongerThan(const Text& OldName, const ControlValues& controls, std::int64_t longest,
                      Text& shown);

// Zeros in front of digits until the text is width long; never cuts.
Text PadWithZeros(const Text& digits, std::uint8_t width);

}  // namespace tramsel
