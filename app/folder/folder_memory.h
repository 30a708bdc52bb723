// SPDX-License-Identifier: GPL-3.0-or-later
// The folder the user opened last, kept in the user's settings (QSettings:
// ~/.config/Tramsel/Tramsel.conf, on Windows the registry), so that a start
// from the menu opens it again.
#pragma once

#include <QString>

namespace tramsel {

// Empty when none was opened yet.
QString RememberedFolder();
void RememberFolder(const QString& folder);

}  // namespace tramsel
