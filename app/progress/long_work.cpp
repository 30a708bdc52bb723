// SPDX-License-Identifier: GPL-3.0-or-later
#include "long_work.h"

#include <QEventLoop>
#include <QWidget>
#include <atomic>
#include <exception>

#include "async_task.h"

namespace tramsel {

LongWork::LongWork(QWidget* window) : QObject(window), window_(window) {}

LongWork::~LongWork() = default;

void LongWork::Attach(PassHooks& hooks) {
  // Called after every entry: two stores, next to nothing beside a rename.
  hooks.progress = [this](std::size_t done, std::size_t total) {
    progress_.done.store(done, std::memory_order_relaxed);
    progress_.total.store(total, std::memory_order_relaxed);
  };
  hooks.stop = &progress_.stop;
}

QString LongWork::StoppedText(std::size_t handled, std::size_t total, bool journaled) {
  QString text = QStringLiteral("Přepis zastaven po %1 z %2 souborů.").arg(handled).arg(total);
  if (journaled) text += QStringLiteral(" Zpět jej vezme Ctrl+Z.");
  return text;
}

QString LongWork::StoppedText(std::size_t total, const Outcomes& outcomes, const PassEnd& end,
                              const JournalWriter* journal) {
  const bool journaled = journal != nullptr && journal->Recorded() > 0;
  if (!end.journal_failed || !journaled) return StoppedText(end.handled, total, journaled);
  std::size_t renamed = 0;
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    renamed += outcomes.Record(k).kind == OutcomeKind::kRenamed;
  }
  return QStringLiteral(
             "Přepis zastaven po %1 z %2 souborů, přejmenováno %3. Zpět jej vezme „tramsel-cli "
             "--undo --no-journal“, nebo Ctrl+Z, až půjde do složky záznamů zapisovat.")
      .arg(end.handled)
      .arg(total)
      .arg(renamed);
}

void LongWork::Run(const std::function<void()>& work) {
  progress_.done = 0;
  progress_.total = 0;
  progress_.stop = false;

  std::exception_ptr error;
  AsyncTask task;
  task.Start([&](const std::atomic<bool>&) -> std::function<void()> {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    return nullptr;
  });
  // Until the dialog shows, only what is not input is handled: repaints,
  // timers, the window system's own messages.
  if (!task.Wait(QEventLoop::ExcludeUserInputEvents, kDialogDelay)) {
    const ProgressDialog dialog(window_, progress_);
    task.Wait();
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace tramsel
