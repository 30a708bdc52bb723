// SPDX-License-Identifier: GPL-3.0-or-later
#include "long_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMetaObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

namespace tramsel {

LongWork::LongWork(QWidget* window) : QObject(window), window_(window) {}

LongWork::~LongWork() = default;

void LongWork::Attach(PassHooks& hooks) {
  // Called after every entry: two stores, next to nothing beside a rename.
  hooks.progress = [this](std::size_t done, std::size_t total) {
    done_.store(done, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
  };
  hooks.stop = &stop_;
}

QString LongWork::ProgressText() const {
  return QStringLiteral("Přejmenovávám… %1 z %2")
      .arg(done_.load(std::memory_order_relaxed))
      .arg(total_.load(std::memory_order_relaxed));
}

QString LongWork::StoppedText(std::size_t handled, std::size_t total, bool journaled) {
  QString text = QStringLiteral("Přepis zastaven po %1 z %2 souborů.").arg(handled).arg(total);
  if (journaled) text += QStringLiteral(" Zpět jej vezme Ctrl+Z.");
  return text;
}

void LongWork::Run(const std::function<void()>& work) {
  done_ = 0;
  total_ = 0;
  stop_ = false;

  QEventLoop loop;
  std::atomic<bool> finished{false};
  std::exception_ptr error;
  std::thread thread;
  try {
    thread = std::thread([&] {
      try {
        work();
      } catch (...) {
        error = std::current_exception();
      }
      finished = true;
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    work();
    return;
  }

  // Until the dialog shows, only what is not input is handled: repaints,
  // timers, the window system's own messages.
  QTimer::singleShot(kDialogDelay, &loop, &QEventLoop::quit);
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);

  std::unique_ptr<QProgressDialog> dialog;
  if (!finished) {
    dialog = std::make_unique<QProgressDialog>(window_);
    dialog->setObjectName(QStringLiteral("LongWorkDialog"));
    dialog->setWindowTitle(QApplication::applicationName());
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setCancelButtonText(QStringLiteral("Zastavit"));
    dialog->setLabelText(ProgressText());
    // Esc and the close button stop the work as "Zastavit" does.
    connect(dialog.get(), &QProgressDialog::canceled, dialog.get(), [this, &dialog] {
      stop_ = true;
      dialog->setLabelText(QStringLiteral("Zastavuji…"));
    });
    QTimer refresh;
    connect(&refresh, &QTimer::timeout, dialog.get(), [this, &dialog] {
      if (stop_) return;
      const auto total = static_cast<int>(std::min<std::size_t>(total_, INT_MAX));
      dialog->setMaximum(std::max(total, 1));
      dialog->setValue(
          static_cast<int>(std::min<std::size_t>(done_, static_cast<std::size_t>(total))));
      dialog->setLabelText(ProgressText());
    });
    refresh.start(kRefresh);
    dialog->show();
    if (!finished) loop.exec();
  }
  thread.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace tramsel
