// SPDX-License-Identifier: GPL-3.0-or-later
// Builds Form1 on the offscreen platform and prints its caption, which
// FormCreate takes from this very executable's version record.
#include <QApplication>
#include <cstdio>

#include "Unit1.h"
#include "rename/file_system.h"

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tramsel"));
  tramsel::DiskFileSystem disk;
  const TForm1 Form1(disk);
  std::printf("%s\n", Form1.windowTitle().toUtf8().constData());
  return 0;
}
