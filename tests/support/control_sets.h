// SPDX-License-Identifier: GPL-3.0-or-later
// Control sets that tests and benchmarks share. No GoogleTest here, so that
// the benchmarks can take them too.
#pragma once

#include "rename/controls.h"
#include "rename/text.h"

namespace tramsel::testing {

// Every control set, so that every step of the pipeline has work.
inline ControlValues EveryControlSet() {
  ControlValues c;
  c.CoNahradit = AsciiText("a");
  c.CimNahradit = AsciiText("b");
  c.CoPredFrontBack = AsciiText("?");
  c.RadioGroup1 = 3;
  c.LabeledEdit1 = AsciiText("1");
  c.LabeledEdit2 = AsciiText("2");
  c.LabeledEdit3 = AsciiText("mp3");
  c.LabeledEdit4 = AsciiText("jpg");
  c.LabeledEdit5 = AsciiText("png");
  c.ZapisRadu = AsciiText("track");
  c.ZamenABFrontBack = true;
  c.LabeledEdit7 = AsciiText("X");
  c.LabeledEdit8 = AsciiText("4");
  return c;
}

}  // namespace tramsel::testing
