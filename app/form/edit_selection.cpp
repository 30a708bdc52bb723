// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_selection.h"

#include <algorithm>

#include "qt_text.h"

namespace tramsel {

// Text lengths count characters, as the core does.
qsizetype TextLength(const QLineEdit& edit) {
  // QString::size() counts UTF-16 units, two for a character above U+FFFF, so the text is
  // converted before it is counted.
  return static_cast<qsizetype>(FromQString(edit.text()).size());
}

int SelStart(const QLineEdit& edit) {
  return edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
}

void SetSelLength(QLineEdit& edit, int length) { edit.setSelection(SelStart(edit), length); }

void SetSelStart(QLineEdit& edit, int position) {
  edit.deselect();
  edit.setCursorPosition(std::min<int>(position, static_cast<int>(edit.text().size())));
}

// With nothing selected start is -1 and length 0; Restore then uses the cursor alone.
Selection SelectionOf(const QLineEdit& edit) {
  return {edit.selectionStart(), edit.selectionLength(), edit.cursorPosition()};
}

void Restore(QLineEdit& edit, const Selection& selection) {
  if (selection.length <= 0) {
    edit.setCursorPosition(selection.cursor);
  } else if (selection.cursor == selection.start) {  // selected from right to left
    // A negative length puts the caret at the left end. Start 1, length 3 and cursor 1 become
    // setSelection(4, -3): characters 1 to 3 are selected and the caret is back at 1.
    edit.setSelection(selection.start + selection.length, -selection.length);
  } else {
    edit.setSelection(selection.start, selection.length);
  }
}

}  // namespace tramsel
