// SPDX-License-Identifier: GPL-3.0-or-later
// A field's selection in the words of Windows' edit control, which the key
// handlers of the two extension fields use: a start and a length, the caret
// at the start when nothing is selected; lengths count characters.
#pragma once

#include <QLineEdit>

namespace tramsel {

qsizetype TextLength(const QLineEdit& edit);
// Where the selection begins; the caret's position when nothing is selected.
int SelStart(const QLineEdit& edit);
// Length 0: the selection shrinks to its start.
void SetSelLength(QLineEdit& edit, int length);
// The caret at position (at most the end), nothing selected.
void SetSelStart(QLineEdit& edit, int position);

// A selection as it stood, with the side the caret was on.
struct Selection {
  int start = 0;
  int length = 0;
  int cursor = 0;
};

Selection SelectionOf(const QLineEdit& edit);
void Restore(QLineEdit& edit, const Selection& selection);

}  // namespace tramsel
