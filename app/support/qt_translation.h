// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (a text field's context menu, the standard buttons) in
// Czech, as the rest of the window is, whatever the user's locale.
#pragma once

class QCoreApplication;

namespace tramsel {

// False when Qt's Czech translation is not installed: Qt's texts stay
// English then, and nothing else changes.
bool InstallQtCzechTranslation(QCoreApplication& application);

}  // namespace tramsel
