// SPDX-License-Identifier: GPL-3.0-or-later
// The file list's context menu (right click, the menu key, Shift+F10).
// Each entry is a command of the window with its own key, which works in
// the whole window as well, as long as its widget does not use the key
// itself (Ctrl+Z in a text field undoes the typing).
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tramsel {

class ListMenu : public QObject {
  Q_OBJECT

 public:
  // The menu of `list`; the keys work in `window`.
  ListMenu(QWidget* list, QWidget* window);
  ~ListMenu() override;

  // One entry, after those added before.
  QAction* Add(const QString& text, const QKeySequence& key, std::function<void()> command);
  QMenu& Menu() { return *menu_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* list_;
  QWidget* window_;
  QMenu* menu_;  // owned by list_
};

}  // namespace tramsel
