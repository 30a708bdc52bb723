/*
 * Converts between code points and UTF-16 one character at a time: a code point above 0xFFFF
 * becomes a surrogate pair and a pair becomes one code point again, while a lone surrogate passes
 * unchanged both ways.
 */
#include "qt_text.h"

namespace tramsel {

QString ToQString(const Text& text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  for (char32_t c : text) {
    // Surrogate pairs reach no further than 0x10FFFF; anything larger becomes the replacement
    // character.
    if (c > 0x10FFFF) c = 0xFFFD;
    if (QChar::requiresSurrogates(c)) {
      result.append(QChar(QChar::highSurrogate(c)));
      result.append(QChar(QChar::lowSurrogate(c)));
    } else {
      result.append(QChar(static_cast<char16_t>(c)));  // a lone surrogate too
    }
  }
  return result;
}

Text FromQString(const QString& text) {
  Text result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
      // The units 0xD83D 0xDE00 give the single code point 0x1F600; the extra step skips the
      // second unit.
      result.push_back(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
      ++i;
    } else {
      result.push_back(unit);
    }
  }
  return result;
}

}  // namespace tramsel
