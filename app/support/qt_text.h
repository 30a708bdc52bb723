// SPDX-License-Identifier: GPL-3.0-or-later
// Text (code points) to QString (UTF-16) and back, losslessly: the
// placeholders for undecodable bytes of a file name (lone surrogates) travel
// through the window's fields unchanged.
#pragma once

#include <QString>

#include "rename/text.h"

namespace tramsel {

QString ToQString(const Text& text);
Text FromQString(const QString& text);

}  // namespace tramsel
