// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace tramsel {

namespace {

// Qt makes a box as narrow as its text, and a window manager then shortens
// even the caption "Tramsel".
void KeepRoomForCaption(QMessageBox& box) {
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    // An empty item in a row of its own across all columns: it adds no height, only a least width
    // to the grid.
    grid->addItem(new QSpacerItem(kMessageBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

}  // namespace

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                 const QString& details) {
  QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
  if (!details.isEmpty()) box.setDetailedText(details);
  // Comes after the details, since setting them can lay the box out anew without the spacer.
  KeepRoomForCaption(box);
  box.exec();
}

bool AskYesNo(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text,
                  QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QStringLiteral("&Ano"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Ne"), QMessageBox::NoRole);
  box.setDefaultButton(no);
  // Closing the box from its title bar then counts as "Ne" too.
  box.setEscapeButton(no);
  KeepRoomForCaption(box);
  box.exec();
  // For buttons added by text, exec() returns no standard button to test, so the pressed button
  // itself is compared.
  return box.clickedButton() == yes;
}

}  // namespace tramsel
