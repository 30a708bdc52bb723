// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_memory.h"

#include <QSettings>

namespace tramsel {

namespace {

constexpr char kLastFolderKey[] = "LastFolder";

// In the format the process asks for: the system's own by default.
QSettings Settings() {
  return QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Tramsel"),
                   QStringLiteral("Tramsel"));
}

}  // namespace

QString RememberedFolder() { return Settings().value(QLatin1String(kLastFolderKey)).toString(); }

void RememberFolder(const QString& folder) {
  Settings().setValue(QLatin1String(kLastFolderKey), folder);
}

}  // namespace tramsel
