// Start-up: the application object with its title, the one window Form1,
// the event loop until the window is closed.
//
//   tramsel [DIRECTORY]
//
// DIRECTORY, when given, becomes the current directory before the window is
// built, so that the window lists it (a file manager can open a folder with
// Tramsel); nothing else reads the command line.
#include <QApplication>
#include <cstdio>
#include <string>

#include "Unit1.h"
#include "qt_text.h"
#include "rename/controls.h"
#include "rename/environment.h"
#include "rename/text.h"
#include "rename/version.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The name, not the display name: Qt would append a display name to every
  // window's caption.
  QApplication::setApplicationName(QString::fromUtf8(tramsel::kApplicationTitle));
  QApplication::setApplicationVersion(QString::fromUtf8(tramsel::kVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral("tramsel"));

  // QApplication has taken its own options (-platform, ...) out of argv.
  if (argc > 2) {
    std::fprintf(stderr, "Použití: tramsel [ADRESÁŘ]\n");
    return 2;
  }
  if (argc == 2) {
    const std::string directory = argv[1];
#ifdef _WIN32
    // argv is in the ANSI code page there; Qt has the name as typed.
    const tramsel::Text path = tramsel::FromQString(QCoreApplication::arguments().at(1));
#else
    const tramsel::Text path = tramsel::FromUtf8(directory);  // the very bytes
#endif
    if (const std::error_code error = tramsel::EnterDirectory(path)) {
      std::fprintf(stderr, "tramsel: do adresáře „%s“ nelze přejít: %s\n", directory.c_str(),
                   error.message().c_str());
      return 2;
    }
  }

  TForm1 Form1;
  Form1.show();
  return application.exec();
}
