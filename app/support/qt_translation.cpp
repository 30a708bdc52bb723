// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tramsel {

bool InstallQtCzechTranslation(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  // Beside the program first: a Windows installation ships Qt's
  // translations there (windeployqt), where Qt's own path is the build's.
  const QString beside_program = QCoreApplication::applicationDirPath() + "/translations";
  for (const QString& folder :
       {beside_program, QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    if (translator->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                         QStringLiteral("_"), folder)) {
      return QCoreApplication::installTranslator(translator);
    }
  }
  delete translator;
  return false;
}

}  // namespace tramsel
