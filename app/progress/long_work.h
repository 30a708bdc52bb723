// SPDX-License-Identifier: GPL-3.0-or-later
// Long work of the window (a rename pass, a rename by date, an undo) off the
// user-interface thread (AsyncTask) while the handler waits for it, so that
// the window repaints. The form takes no input meanwhile: input waits until
// the work has ended, as it does behind any handler, and once the work has
// run for kDialogDelay a ProgressDialog shows how far it is and can stop it.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>

#include "progress_dialog.h"
#include "rename/rename_pass.h"

class QWidget;

namespace tramsel {

class LongWork : public QObject {
  Q_OBJECT

 public:
  // Shorter work shows nothing new.
  static constexpr std::chrono::milliseconds kDialogDelay{300};

  // The dialog is modal over `window`.
  explicit LongWork(QWidget* window);
  ~LongWork() override;

  // Sets the hooks' progress and stop for the work to pass to the core.
  void Attach(PassHooks& hooks);
  // Runs `work` to its end and returns then. Where no thread can start, the
  // work runs here and the window waits, as it did before. Whatever `work`
  // throws is thrown here.
  void Run(const std::function<void()>& work);

 private:
  QWidget* window_;
  WorkProgress progress_;
};

}  // namespace tramsel
