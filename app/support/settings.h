// SPDX-License-Identifier: GPL-3.0-or-later
// The window's remembered choices (the last folder, photo mode).
#pragma once

#include <QSettings>

namespace tramsel {

// In the format the process asks for: the system's own by default, a file
// of their own for the window's tests.
inline QSettings WindowSettings() {
  return QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Tramsel"),
                   QStringLiteral("Tramsel"));
}

}  // namespace tramsel
