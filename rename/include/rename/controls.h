// SPDX-License-Identifier: GPL-3.0-or-later
// The values of the window's controls that the rename commands read, under
// the controls' own names. Texts exactly as typed; a field is set when its
// text is not empty (blanks count).
#pragma once

#include "rename/text.h"

namespace tramsel {

inline constexpr char kApplicationTitle[] = "Tramsel";

struct ControlValues {
  Text CoNahradit;                     // step 1: what to replace
  Text CimNahradit;                    // step 1: replace with
  Text CoPredFrontBack;                // step 2: what goes before front/back
  int RadioGroup1 = 0;                 // step 3: 0 keep, 1 lower, 2 upper, 3 title case
  Text LabeledEdit1;                   // step 4: delete from the front
  Text LabeledEdit2;                   // step 5: delete before the last four
  Text LabeledEdit3;                   // steps 6 and 8: extension to add
  Text LabeledEdit4;                   // step 7: extension to look for
  Text LabeledEdit5;                   // step 7: extension to put in its place
  Text ZapisRadu;                      // step 8: series text
  bool ZamenABFrontBack = false;       // step 9
  Text LabeledEdit7;                   // step 10: text to insert
  Text LabeledEdit8 = AsciiText("1");  // step 10: before character number
};

}  // namespace tramsel
