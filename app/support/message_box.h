// SPDX-License-Identifier: GPL-3.0-or-later
// The window's message boxes: captioned with the application title, and
// wide enough that a window manager does not shorten even that caption.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tramsel {

// The narrowest message box: the caption in a title font up to twice the
// window's, beside a window manager's title-bar buttons.
inline constexpr int kMessageBoxWidth = 280;

// One OK button, and `details` behind the box's own button when there are
// any; returns when the user closed the box.
void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                 const QString& details = QString());

// "Ano" and "Ne", with "Ne" the default that Enter and Esc press; true for
// "Ano".
bool AskYesNo(QWidget* parent, const QString& text);

}  // namespace tramsel
