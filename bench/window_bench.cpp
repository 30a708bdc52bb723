// SPDX-License-Identifier: GPL-3.0-or-later
// The window's first list: Form1 built on the offscreen platform in a
// directory, as start-up builds it, timed until the file list has been
// painted and the count label shows the count. Exits at once after that, so
// that the caller can time the whole launch from outside.
//
//   window_bench DIRECTORY
//
// Prints to stdout the seconds from the start of main until the list was
// shown, and on stderr the split: before Form1 (Qt's start-up), building
// Form1, and showing it up to the painted list.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Unit1.h"
#include "file_list_box.h"
#include "rename/controls.h"
#include "rename/environment.h"
#include "rename/file_system.h"
#include "rename/text.h"
#include "ui_Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Notes the first paint of the list's viewport.
class PaintWatcher : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  const Clock::time_point start = Clock::now();
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_bench DIRECTORY\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(tramsel::kApplicationTitle));
  if (tramsel::EnterDirectory(tramsel::FromUtf8(argv[1]))) {
    std::fprintf(stderr, "window_bench: cannot enter %s\n", argv[1]);
    return 2;
  }

  tramsel::DiskFileSystem disk;
  const Clock::time_point building = Clock::now();
  TForm1 form(disk);
  const Clock::time_point built = Clock::now();
  PaintWatcher watcher;
  form.Controls().FileListBox1->viewport()->installEventFilter(&watcher);
  form.show();

  const auto counted = [&form] {
    const int count = form.Controls().FileListBox1->List().Count();
    return count > 0 && form.Controls().PocSoubPrepsat->text() ==
                            QStringLiteral("Počet souborů k přepisu: ") + QString::number(count);
  };
  QElapsedTimer limit;
  limit.start();
  while (!(watcher.painted && counted())) {
    if (limit.elapsed() > 120000) {
      std::fprintf(stderr, "window_bench: no list after 120 s\n");
      return 1;
    }
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  const Clock::time_point shown = Clock::now();

  std::printf("%.6f\n", Seconds(start, shown));
  std::fprintf(stderr,
               "window_bench: %d entries; Qt start-up %.3f s, building Form1 "
               "%.3f s, showing until the list is painted %.3f s\n",
               form.Controls().FileListBox1->List().Count(), Seconds(start, building),
               Seconds(building, built), Seconds(built, shown));
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);  // the launch is what is measured, not the teardown
}
