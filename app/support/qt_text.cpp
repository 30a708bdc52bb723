// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_text.h"

#include <string>
#include <string_view>

namespace tramsel {

QString ToQString(const Text& text) {
  const std::u16string units = ToUtf16(text);
  // The length is passed, so a zero inside the text does not end it; QString copies the units,
  // which go when this function returns.
  return QString(reinterpret_cast<const QChar*>(units.data()),
                 static_cast<qsizetype>(units.size()));
}

Text FromQString(const QString& text) {
  return FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<std::size_t>(text.size())));
}

}  // namespace tramsel
