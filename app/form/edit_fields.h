// SPDX-License-Identifier: GPL-3.0-or-later
// The window's edit fields. They follow Windows where Qt's
// line edit differs: a field that gets the focus from the keyboard or from
// the program selects its whole text (one entered with the mouse keeps the
// caret where the click put it), and a field reports a click of its own.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace tramsel {

// Whether `event` is Ctrl+Z asking `edit` to claim it while the field has
// no typing of its own to undo: the window's Ctrl+Z, which takes back the
// last pass, gets the key then.
bool LeavesUndoToTheWindow(QEvent* event, const QLineEdit& edit);

class Edit : public QLineEdit {
  Q_OBJECT

 public:
  explicit Edit(QWidget* parent = nullptr);

 Q_SIGNALS:
  // The left button was pressed in the field and released inside it, also
  // at the end of a drag.
  void Clicked();

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool left_pressed_ = false;
};

// An edit field with its label above it: the label's left edge is the
// field's, its height 13 pixels, and it ends 3 pixels above the field. The
// label is as wide as its text and belongs to the field's parent.
class LabeledEdit : public Edit {
  Q_OBJECT
  Q_PROPERTY(QString labelText READ LabelText WRITE SetLabelText)

 public:
  static constexpr int kLabelHeight = 13;
  static constexpr int kLabelSpacing = 3;

  explicit LabeledEdit(QWidget* parent = nullptr);

  QLabel* EditLabel() const { return label_; }
  QString LabelText() const;
  void SetLabelText(const QString& text);

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  void PlaceLabel();

  QPointer<QLabel> label_;
};

}  // namespace tramsel
