// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_fields.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace tramsel {

bool LeavesUndoToTheWindow(QEvent* event, const QLineEdit& edit) {
  if (event->type() != QEvent::ShortcutOverride || edit.isUndoAvailable()) return false;
  if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) return false;
  event->ignore();
  return true;
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

// A pass empties its fields with setText, which leaves nothing to undo.
bool Edit::event(QEvent* event) {
  if (LeavesUndoToTheWindow(event, *this)) return true;
  return QLineEdit::event(event);
}

void Edit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::MouseFocusReason:         // the caret goes where the user clicked
    case Qt::ActiveWindowFocusReason:  // the window came back: nothing changed
    case Qt::PopupFocusReason:
      break;
    default:  // Tab, Backtab, a handler's setFocus()
      selectAll();
  }
}

void Edit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) left_pressed_ = true;
  QLineEdit::mousePressEvent(event);
}

void Edit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !left_pressed_) return;
  left_pressed_ = false;
  if (rect().contains(event->position().toPoint())) Q_EMIT Clicked();
}

LabeledEdit::LabeledEdit(QWidget* parent) : Edit(parent) {}

QString LabeledEdit::LabelText() const { return label_ ? label_->text() : QString(); }

void LabeledEdit::SetLabelText(const QString& text) {
  if (!label_) label_ = new QLabel(parentWidget());  // owned by the parent
  label_->setText(text);
  label_->setBuddy(this);  // screen readers announce the field by its label
  PlaceLabel();
}

void LabeledEdit::moveEvent(QMoveEvent* event) {
  Edit::moveEvent(event);
  PlaceLabel();
}

void LabeledEdit::PlaceLabel() {
  if (!label_) return;
  label_->setGeometry(x(), y() - kLabelSpacing - kLabelHeight, label_->sizeHint().width(),
                      kLabelHeight);
}

}  // namespace tramsel
