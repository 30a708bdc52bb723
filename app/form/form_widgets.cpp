// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_widgets.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include "edit_fields.h"

namespace tramsel {

Bevel::Bevel(QWidget* parent) : QWidget(parent) {}

// A dark row above a light one gives the sunken look. drawLine includes both end points, hence
// width() - 1.
void Bevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(0, 1, width() - 1, 1);
}

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {}

QList<QRadioButton*> RadioGroup::Buttons() const {
  return findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}

int RadioGroup::ItemIndex() const {
  const QList<QRadioButton*> buttons = Buttons();
  for (int index = 0; index < buttons.size(); ++index) {
    if (buttons[index]->isChecked()) return index;
  }
  return -1;
}

// An index outside the buttons is ignored, so -1 does not clear the selection.
void RadioGroup::SetItemIndex(int index) {
  const QList<QRadioButton*> buttons = Buttons();
  if (index >= 0 && index < buttons.size()) buttons[index]->setChecked(true);
}

void RadioGroup::childEvent(QChildEvent* event) {
  QGroupBox::childEvent(event);
  // A child is announced while its constructor may still be running, when it cannot yet be
  // recognised as a QRadioButton. So the filter goes on every child widget, and eventFilter sorts
  // out the buttons.
  if (event->added() && event->child()->isWidgetType()) {
    event->child()->installEventFilter(this);
  }
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  int step = 0;
  switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
      step = 1;
      break;
    case Qt::Key_Up:
    case Qt::Key_Left:
      step = -1;
      break;
    default:
      return false;
  }
  const QList<QRadioButton*> buttons = Buttons();
  const auto position = buttons.indexOf(qobject_cast<QRadioButton*>(watched));
  // The key is left to the widget when it is no button of this group or when there is no other
  // button to go to.
  if (position < 0 || buttons.size() < 2) return false;
  // Adding the size keeps the remainder from going negative: with three buttons, Up on the first
  // gives (0 - 1 + 3) % 3 = 2, the last, and Down on the last gives (2 + 1 + 3) % 3 = 0.
  QRadioButton* next = buttons[(position + step + buttons.size()) % buttons.size()];
  next->setFocus(Qt::TabFocusReason);
  next->setChecked(true);
  return true;
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Every edit must reach Change as typed: no completion, no new items.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  // activated comes only from the user's choice, also when the same item is chosen again. The
  // index is stored first, so that a Change handler reads the new one.
  connect(this, &QComboBox::activated, this, [this](int index) {
    item_index_ = index;
    Q_EMIT Change();
  });
  // textEdited, not textChanged: the text that a chosen item puts into the field must not reset
  // the index to -1.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
    item_index_ = -1;
    Q_EMIT Change();
  });
}

// An editable combo box takes the keyboard focus for its line edit, so the undo key has to be
// checked here on the field's behalf.
bool ComboBox::event(QEvent* event) {
  if (lineEdit() != nullptr && LeavesUndoToTheWindow(event, *lineEdit())) return true;
  return QComboBox::event(event);
}

}  // namespace tramsel
