// SPDX-License-Identifier: GPL-3.0-or-later
// The faces the windows ask for, and captions that fit their boxes in
// whatever face the system gives.
#pragma once

#include <QFont>

class QWidget;

namespace tramsel {

// The face the form was drawn with, "MS Sans Serif" at 8 points. Where the
// system lacks it or draws it wider than the form was laid out for, the
// closest TrueType face it has: "Microsoft Sans Serif", "Tahoma", "Arial".
// On Linux fontconfig stands in for it, as the form's substitution says.
QFont FormFont();

// Every caption under `root` (labels, buttons, check boxes, radio buttons,
// group titles) that does not fit its box gets the largest size in whole
// pixels that fits; the others keep theirs. A label's box
// reaches to the next control on its row or the edge of its parent, and a
// label as wide as its text stays so.
void FitCaptions(QWidget& root);

}  // namespace tramsel
