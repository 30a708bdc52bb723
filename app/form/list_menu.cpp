// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_menu.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <utility>

namespace tramsel {

ListMenu::ListMenu(QWidget* list, QWidget* window)
    : QObject(list), list_(list), window_(window), menu_(new QMenu(list)) {
  menu_->setObjectName(list->objectName() + QStringLiteral("Menu"));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (menu_->isEmpty()) return;
    // A list view reports the place in its viewport.
    const auto* area = qobject_cast<QAbstractScrollArea*>(list_);
    const QWidget* origin = area != nullptr ? area->viewport() : list_;
    menu_->popup(origin->mapToGlobal(at));
  });
  list_->installEventFilter(this);
}

bool ListMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
      // Windows makes Shift+F10 a request for the menu, X11 leaves it a
      // plain key: asked for as Qt asks on the menu key, it opens where that
      // key opens it.
      const QPoint at = list_->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
      QContextMenuEvent request(QContextMenuEvent::Keyboard, at, list_->mapToGlobal(at),
                                key->modifiers());
      QCoreApplication::sendEvent(list_, &request);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

ListMenu::~ListMenu() = default;

QAction* ListMenu::Add(const QString& text, const QKeySequence& key,
                       std::function<void()> command) {
  QAction* action = menu_->addAction(text);
  action->setShortcut(key);
  action->setShortcutContext(Qt::WindowShortcut);
  // Shown in the menu, and working while the menu is closed.
  window_->addAction(action);
  connect(action, &QAction::triggered, this, [command = std::move(command)] { command(); });
  return action;
}

}  // namespace tramsel
