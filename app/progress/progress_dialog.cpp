// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_dialog.h"

#include <QApplication>
#include <algorithm>
#include <climits>

namespace tramsel {

ProgressDialog::ProgressDialog(QWidget* window, WorkProgress& progress)
    : QProgressDialog(window), progress_(progress) {
  setObjectName(QStringLiteral("LongWorkDialog"));
  setWindowTitle(QApplication::applicationName());
  setWindowModality(Qt::ApplicationModal);
  // By default, reaching the maximum would reset and hide the dialog while the work may still be
  // running.
  setAutoClose(false);
  setAutoReset(false);
  // No delay of its own: LongWork::Run has already waited kDialogDelay before it builds the
  // dialog.
  setMinimumDuration(0);
  setCancelButtonText(QStringLiteral("Zastavit"));
  setLabelText(ProgressText());
  // Esc and the close button stop the work as "Zastavit" does.
  connect(this, &QProgressDialog::canceled, this, [this] {
    progress_.stop = true;
    setLabelText(QStringLiteral("Zastavuji…"));
  });
  connect(&refresh_, &QTimer::timeout, this, &ProgressDialog::Refresh);
  refresh_.start(kRefresh);
  show();
}

void ProgressDialog::Refresh() {
  // Counts must not overwrite the label that tells of stopping.
  if (progress_.stop) return;
  const auto total = static_cast<int>(std::min<std::size_t>(progress_.total, INT_MAX));
  // A range of 0 to 0 would draw a busy bar; with total 0 the maximum is 1 and the value 0.
  setMaximum(std::max(total, 1));
  // done and total are separate atomics, so done is capped at the total read above.
  setValue(
      static_cast<int>(std::min<std::size_t>(progress_.done, static_cast<std::size_t>(total))));
  setLabelText(ProgressText());
}

QString ProgressDialog::ProgressText() const {
  return QStringLiteral("Přejmenovávám… %1 z %2")
      .arg(progress_.done.load(std::memory_order_relaxed))
      .arg(progress_.total.load(std::memory_order_relaxed));
}

}  // namespace tramsel
