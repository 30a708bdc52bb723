// SPDX-License-Identifier: GPL-3.0-or-later
// Small widgets of the window that Qt has no exact match for.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QWidget>

class QRadioButton;

namespace tramsel {

// A separator: a sunken line along the top edge of its rectangle.
class Bevel : public QWidget {
  Q_OBJECT

 public:
  explicit Bevel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A group of radio buttons, its direct children, with the selected index.
// The arrow keys step through the buttons in index order, round the end,
// and select the button they reach, as on Windows (Qt would
// move by the buttons' places on the screen).
class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit RadioGroup(QWidget* parent = nullptr);

  // -1 when no button is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  QList<QRadioButton*> Buttons() const;

 protected:
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// An editable combo box that knows, as Windows' combo box does, whether
// an item was chosen from its list or the text was edited: choosing an item
// puts its text into the field and makes it the chosen item; editing the
// text leaves no item chosen. Change is sent after either.
class ComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ComboBox(QWidget* parent = nullptr);

  // The chosen item, -1 when the text was edited since.
  int ItemIndex() const { return item_index_; }

 Q_SIGNALS:
  void Change();

 protected:
  bool event(QEvent* event) override;

 private:
  int item_index_ = -1;
};

}  // namespace tramsel
