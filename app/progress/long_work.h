// SPDX-License-Identifier: GPL-3.0-or-later
// Long work of the window (a rename pass, a rename by date, an undo) on a
// thread of its own while the handler waits for it, so that the window
// repaints. The form takes no input meanwhile: input waits until the work
// has ended, as it does behind any handler, and once the work has run for
// kDialogDelay a modal dialog shows how far it is and can stop it.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>

#include "rename/rename_pass.h"

class QWidget;

namespace tramsel {

class LongWork : public QObject {
  Q_OBJECT

 public:
  // Shorter work shows nothing new.
  static constexpr std::chrono::milliseconds kDialogDelay{300};
  // The dialog's figures change at most this often.
  static constexpr std::chrono::milliseconds kRefresh{100};

  // The dialog is modal over `window`.
  explicit LongWork(QWidget* window);
  ~LongWork() override;

  // Sets the hooks' progress and stop for the work to pass to the core.
  void Attach(PassHooks& hooks);
  // Runs `work` to its end and returns then. Where no thread can start, the
  // work runs here and the window waits, as it did before. Whatever `work`
  // throws is thrown here.
  void Run(const std::function<void()>& work);
  // "Zastavit" was pressed in the last Run.
  bool StopAsked() const { return stop_.load(); }

  // The box after a pass that was stopped: how far it came, and, when it was
  // journaled, that Ctrl+Z takes it back.
  static QString StoppedText(std::size_t handled, std::size_t total, bool journaled);

 private:
  QString ProgressText() const;

  QWidget* window_;
  std::atomic<std::size_t> done_{0};
  std::atomic<std::size_t> total_{0};
  std::atomic<bool> stop_{false};
};

}  // namespace tramsel
