// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit_fields.h"

#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>

namespace tramsel {

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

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
