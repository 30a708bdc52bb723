// SPDX-License-Identifier: GPL-3.0-or-later
// The window's preview and its passes, on the offscreen platform, for
// bench/preview, which sets them against tramsel-cli:
//
//   preview_bench ready DIRECTORY    seconds from a change of "Co nahradit:"
//                                    to the preview's table painted anew, and
//                                    the same without the pause after the
//                                    change (as long as the folder's first
//                                    preview took, within bounds)
//   preview_bench latency DIRECTORY  the longest wait, in seconds, of 100
//                                    key presses sent to the form every 10 ms
//                                    while the preview is computed
//   preview_bench pass DIRECTORY     seconds of "Přepiš názvy" (journaled,
//                                    with its progress dialog)
//   preview_bench memory DIRECTORY [preview]
//                                    peak resident memory in KiB, with the
//                                    preview open and shown, or without it
//
// The fields are bench/run's: --replace _ --with ' ' --case title.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "Unit1.h"
#include "file_list_box.h"
#include "form_widgets.h"
#include "preview_window.h"
#include "rename/controls.h"
#include "rename/environment.h"
#include "rename/file_system.h"
#include "rename/text.h"
#include "ui_Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer limit;
  limit.start();
  while (!done()) {
    if (limit.elapsed() > 600000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Notes each paint of a widget.
class PaintWatcher : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// The delay of each key press the form gets: from the moment it was posted
// to the moment the form's field has it.
class KeyLatency : public QObject {
 public:
  Clock::time_point posted;
  Clock::duration longest{};
  int seen = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      longest = std::max(longest, Clock::now() - posted);
      ++seen;
    }
    return QObject::eventFilter(watched, event);
  }
};

long PeakKibibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Fail(const char* what) {
  std::fprintf(stderr, "preview_bench: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: preview_bench ready|latency|pass|memory DIRECTORY [preview]\n");
    return 2;
  }
  const std::string mode = argv[1];
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(tramsel::kApplicationTitle));
  if (tramsel::EnterDirectory(tramsel::FromUtf8(argv[2])))
    return Fail("cannot enter the directory");

  tramsel::DiskFileSystem disk;
  TForm1 form(disk);
  form.show();
  const Ui::TForm1& ui = form.Controls();
  if (!WaitFor([&] { return ui.FileListBox1->List().Count() > 0; })) return Fail("no list");
  ui.CimNahradit->setText(QStringLiteral(" "));
  ui.RadioGroup1->SetItemIndex(3);  // "První Velké"

  if (mode == "pass") {
    ui.CoNahradit->setText(QStringLiteral("_"));
    const Clock::time_point start = Clock::now();
    ui.Button1->click();
    std::printf("%.6f\n", Seconds(Clock::now() - start));
  } else if (mode == "memory") {
    ui.CoNahradit->setText(QStringLiteral("_"));
    if (argc > 3 && std::strcmp(argv[3], "preview") == 0) {
      form.OpenPreview();
      auto* preview = form.findChild<tramsel::PreviewWindow*>();
      if (!WaitFor([&] { return preview->Settled(); })) return Fail("no preview");
      QApplication::processEvents();
    }
    std::printf("%ld\n", PeakKibibytes());
  } else if (mode == "ready" || mode == "latency") {
    form.OpenPreview();
    auto* preview = form.findChild<tramsel::PreviewWindow*>();
    if (!WaitFor([&] { return preview->Settled(); })) return Fail("no first preview");
    auto* table = preview->findChild<QTableView*>(QStringLiteral("Table"));
    PaintWatcher painted;
    table->viewport()->installEventFilter(&painted);
    bool shown = false;
    int paints_when_shown = 0;
    QObject::connect(preview, &tramsel::PreviewWindow::Shown, [&] {
      shown = true;
      paints_when_shown = painted.paints;
    });

    // The pause follows what the first preview of the folder took.
    const std::chrono::milliseconds pause = preview->Pause();
    const Clock::time_point start = Clock::now();
    ui.CoNahradit->setText(QStringLiteral("_"));  // the last change
    if (mode == "ready") {
      if (!WaitFor([&] { return shown && painted.paints > paints_when_shown; })) {
        return Fail("no preview painted");
      }
      const Clock::duration ready = Clock::now() - start;
      std::printf("%.6f %.6f\n", Seconds(ready), Seconds(ready - pause));
    } else {
      // Shift changes no field: the keys start no preview of their own, and
      // what they wait behind is the one in flight.
      KeyLatency latency;
      ui.NameS->installEventFilter(&latency);
      ui.NameS->setFocus();
      if (!WaitFor([&] { return preview->findChild<tramsel::AsyncTask*>()->Busy(); })) {
        return Fail("the preview did not start");
      }
      int sent = 0;
      int during = 0;
      QTimer keys;
      QObject::connect(&keys, &QTimer::timeout, [&] {
        if (sent == 100) return;
        if (preview->findChild<tramsel::AsyncTask*>()->Busy()) ++during;
        ++sent;
        latency.posted = Clock::now();
        QApplication::postEvent(ui.NameS,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
      });
      keys.start(10);
      if (!WaitFor([&] { return latency.seen == 100; })) return Fail("keys lost");
      std::printf("%.6f\n", Seconds(latency.longest));
      std::fprintf(stderr, "preview_bench: %d of 100 keys sent while the preview was computed\n",
                   during);
    }
  } else {
    return Fail("unknown mode");
  }
  std::fflush(stdout);
  std::_Exit(0);  // the work is what is measured, not the teardown
}
