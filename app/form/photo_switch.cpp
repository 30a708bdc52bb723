// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_switch.h"

#include <QSettings>

namespace tramsel {

namespace {

constexpr char kPhotoModeKey[] = "PhotoMode";

// In the format the process asks for: the system's own by default.
QSettings Settings() {
  return QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Tramsel"),
                   QStringLiteral("Tramsel"));
}

}  // namespace

bool RememberedPhotoMode() {
  return Settings().value(QLatin1String(kPhotoModeKey), false).toBool();
}

void RememberPhotoMode(bool on) { Settings().setValue(QLatin1String(kPhotoModeKey), on); }

}  // namespace tramsel
