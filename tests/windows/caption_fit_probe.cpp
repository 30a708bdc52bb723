// SPDX-License-Identifier: GPL-3.0-or-later
// The window on Windows' own platform, with the faces the system has: prints
// the face the form was given, then every caption of the form, its warning
// panel, the preview and the history (their headers too) that does not fit
// its box. Exit status 1 when one does not.
#include <QApplication>
#include <QFontInfo>
#include <QTimer>
#include <cstdio>

#include "Unit1.h"
#include "caption_fit.h"
#include "history_window.h"
#include "preview_window.h"
#include "rename/file_system.h"
#include "ui_Unit1.h"

namespace {

QStringList Problems(const QWidget& window, const char* name) {
  QStringList problems;
  for (const QString& problem : tramsel::testing::CaptionsThatDoNotFit(window)) {
    problems << QStringLiteral("%1: %2").arg(QString::fromLatin1(name), problem);
  }
  return problems;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tramsel"));
  tramsel::DiskFileSystem disk;
  TForm1 form(disk);
  form.show();
  QApplication::processEvents();
  std::printf("face: %s %.1f pt\n", QFontInfo(form.font()).family().toUtf8().constData(),
              QFontInfo(form.font()).pointSizeF());
  QStringList problems = Problems(form, "Form1");
  form.Controls().Panel1->show();
  problems << Problems(*form.Controls().Panel1, "Panel1");
  form.Controls().Panel1->hide();
  form.OpenPreview();
  form.OpenHistory();
  QTimer::singleShot(2000, &application, &QApplication::quit);
  QApplication::exec();
  if (const auto* preview = form.findChild<tramsel::PreviewWindow*>()) {
    problems << Problems(*preview, "Preview");
  } else {
    problems << QStringLiteral("no preview");
  }
  if (form.History() != nullptr) {
    problems << Problems(*form.History(), "History");
  } else {
    problems << QStringLiteral("no history");
  }
  for (const QString& problem : problems) std::printf("%s\n", problem.toUtf8().constData());
  std::printf(problems.isEmpty() ? "every caption fits\n" : "captions that do not fit\n");
  return problems.isEmpty() ? 0 : 1;
}
