// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the application object with its title, the one window Form1,
// the event loop until the window is closed.
//
//   tramsel [ADRESÁŘ]     tramsel --help     tramsel --version
//
// DIRECTORY, when given, becomes the current directory before the window is
// built, so that the window lists it (a file manager can open a folder with
// Tramsel); nothing else reads the command line. Without it the window lists
// the current directory, unless that is one nobody chose (folder/start_folder.h).
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Unit1.h"
#include "qt_text.h"
#include "qt_translation.h"
#include "rename/controls.h"
#include "rename/environment.h"
#include "rename/file_system.h"
#include "rename/text.h"
#include "rename/version.h"
#include "screen_fit.h"
#include "start_folder.h"
#include "texts/command_text.h"
#include "texts/version_text.h"

namespace {

constexpr int kExitUsage = 2;

constexpr char kUsage[] = R"(Použití: tramsel [ADRESÁŘ]
        tramsel --help | --version

Otevře okno pro hromadný přepis názvů souborů v ADRESÁŘI (bez něj
v aktuálním adresáři).

  -h, --help      tato nápověda
  -V, --version   verze programu

Návratový kód: 0 po zavření okna, 2 při chybném zadání, když do adresáře
nelze přejít nebo když nelze otevřít okno (chybí displej).
)";

enum class Request { kWindow, kHelp, kVersion };

// Asked before the application object exists: neither needs a display.
// "--" ends the options, so a directory may be called "--help".
Request RequestOf(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") return Request::kHelp;
    if (argument == "--version" || argument == "-V") return Request::kVersion;
  }
  return Request::kWindow;
}

// Qt ends the process (abort) when no platform plugin can start, typically
// without a display. While the application object is built, such a fatal
// message ends the program with a Czech message instead; Qt's own words on
// the way there are held back, and handed on when the start succeeded.
QList<std::pair<QtMsgType, QString>>* held_messages = nullptr;

void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& /*context*/,
                           const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr,
                 "tramsel: okno nelze otevřít: není k dispozici displej (nastavte DISPLAY "
                 "nebo WAYLAND_DISPLAY, případně QT_QPA_PLATFORM).\n");
    std::fflush(stderr);
    std::_Exit(kExitUsage);
  }
  if (held_messages != nullptr) held_messages->append({type, message});
}

// Qt cannot carry an exception through its event loop: one that leaves a
// handler (memory ran out) is shown in an error box, and the program goes on
// with the next event.
class Application final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      ShowFailure(activeWindow(), std::current_exception());
      return false;
    }
  }
};

std::unique_ptr<Application> StartApplication(int& argc, char** argv) {
  QList<std::pair<QtMsgType, QString>> messages;
  held_messages = &messages;
  const QtMessageHandler previous_handler = qInstallMessageHandler(StartUpMessageHandler);
  auto application = std::make_unique<Application>(argc, argv);
  qInstallMessageHandler(previous_handler);
  held_messages = nullptr;
  for (const auto& [type, message] : messages) {
    qt_message_output(type, QMessageLogContext(), message);
  }
  return application;
}

}  // namespace

int main(int argc, char* argv[]) {
  tramsel::OpenStandardStreams();
  switch (RequestOf(argc, argv)) {
    case Request::kHelp:
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : kExitUsage;
    case Request::kVersion:
      std::fputs(tramsel::VersionText("tramsel", tramsel::kVersion).c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : kExitUsage;
    case Request::kWindow:
      break;
  }

  // Qt takes its own options out of argv: a second start needs them again.
  const std::vector<char*> arguments(argv, argv + argc);
  const int argument_count = argc;
  std::unique_ptr<Application> started = StartApplication(argc, argv);
  // Qt's scale can be set only before the application object exists.
  if (const double scale = tramsel::ScaleToFit({TForm1::kClientWidth, TForm1::kClientHeight});
      scale < 1) {
    started.reset();
    const double given = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    qputenv("QT_SCALE_FACTOR", QByteArray::number((given > 0 ? given : 1.0) * scale));
    argc = argument_count;
    std::copy(arguments.begin(), arguments.end(), argv);
    started = StartApplication(argc, argv);
  }
  Application& application = *started;

  // The name, not the display name: Qt would append a display name to every
  // window's caption.
  QApplication::setApplicationName(QString::fromUtf8(tramsel::kApplicationTitle));
  QApplication::setApplicationVersion(QString::fromUtf8(tramsel::kVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral("tramsel"));
  tramsel::InstallQtCzechTranslation(application);

  // QApplication has taken its own options (-platform, ...) out of argv.
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--") == 0) first = 2;
  const bool unknown_option = argc > first && argv[first][0] == '-' && first == 1;
  if (argc - first > 1 || unknown_option) {
    if (unknown_option) {
      std::fprintf(stderr, "tramsel: neznámá volba %s\n", tramsel::Quoted(argv[first]).c_str());
    }
    std::fprintf(stderr, "Použití: tramsel [ADRESÁŘ]\nNápovědu vypíše „tramsel --help“.\n");
    return kExitUsage;
  }
  if (argc - first == 1) {
#ifdef _WIN32
    // argv is in the ANSI code page there; Qt has the name as typed.
    const tramsel::Text path = tramsel::FromQString(QCoreApplication::arguments().at(first));
#else
    const tramsel::Text path = tramsel::FromUtf8(argv[first]);  // the very bytes
#endif
    if (const std::error_code error = tramsel::EnterDirectory(path)) {
      std::fprintf(stderr, "tramsel: %s\n", tramsel::DirectoryText(path, error).c_str());
      return kExitUsage;
    }
  }

  // Started from a menu, in a folder nobody chose: the folder opened last.
  const QString start = tramsel::StartFolder(tramsel::CurrentStartPlace(argc - first == 1));
  if (!start.isEmpty()) {
    static_cast<void>(
        tramsel::EnterDirectory(tramsel::FromQString(QDir::toNativeSeparators(start))));
  }

  tramsel::DiskFileSystem disk;
  TForm1 Form1(disk);
  Form1.show();
  return application.exec();
}
