// SPDX-License-Identifier: GPL-3.0-or-later
// "Přejmenovávám… N z M" with "Zastavit", modal over the window while long
// work runs. It only shows how far the work is and asks it to stop; the
// waiting is LongWork's.
#pragma once

#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstddef>

class QWidget;

namespace tramsel {

// Written by the work's thread, read by the dialog's.
struct WorkProgress {
  std::atomic<std::size_t> done{0};
  std::atomic<std::size_t> total{0};
  std::atomic<bool> stop{false};  // "Zastavit", Esc or the close button
};

class ProgressDialog : public QProgressDialog {
  Q_OBJECT

 public:
  // The figures change at most this often.
  static constexpr std::chrono::milliseconds kRefresh{100};

  // Shown at once, modal over `window`.
  ProgressDialog(QWidget* window, WorkProgress& progress);

 private:
  void Refresh();
  QString ProgressText() const;

  WorkProgress& progress_;
  QTimer refresh_;
};

}  // namespace tramsel
