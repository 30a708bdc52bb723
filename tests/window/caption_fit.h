// SPDX-License-Identifier: GPL-3.0-or-later
// Whether every caption of a window can be read in the face it was given:
// for the layout test on the offscreen platform and for the probe that runs
// the window on Windows' own platform under Wine.
#pragma once

#include <QStringList>

class QWidget;

namespace tramsel::testing {

// One line for each caption under `window` that is cut or runs into
// another control: a label wider than its place or overlapping a visible
// sibling (or its parent's edge), a button's text wider than the room the
// style leaves for it, a check box or radio button whose box and text need
// more than its width, a group title or a header section too narrow for
// its text, and letters moved closer together. Empty when all fit.
QStringList CaptionsThatDoNotFit(const QWidget& window);

}  // namespace tramsel::testing
