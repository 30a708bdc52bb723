// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/text.h"

#include <algorithm>
#include <limits>

#include "internal/platform.h"

namespace tramsel {

namespace {

// Converts names between UTF-8, UTF-16 and Text, which holds one code point per element, and
// offers editing, searching, case and number helpers on Text. A byte that is not part of valid
// UTF-8 becomes a placeholder, kPlaceholderBase plus the byte, and PutUtf8 turns it back into that
// byte. FromUtf8, CompareFromUtf8 and Utf8ToUtf16 share Utf8CharacterAt, so they agree on where
// characters begin and what broken bytes mean. Positions in the Text helpers count from 1, and 0
// means not found.
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at bytes[i], or 0 when it is not one.
// Overlong forms, encoded surrogates and values past U+10FFFF are invalid.
std::size_t ValidSequenceLength(std::string_view bytes, std::size_t i, char32_t& code_point) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
  const unsigned char lead = at(0);
  std::size_t length;
  char32_t value;
  char32_t minimum;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    // The minimum is the smallest value that needs this length: C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // The subtraction cannot wrap as long as i lies within bytes; a sequence cut off by the end is
  // invalid.
  if (bytes.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(at(k))) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (at(k) & 0x3F);
  }
  if (value < minimum || !IsScalarValue(value)) return 0;
  code_point = value;
  return length;
}

// Writes c at out and returns the end; at most four bytes.
char* PutUtf8(char32_t c, char* out) {
  // Tested before the scalar check and the encoding, since a placeholder must come out as its
  // single raw byte.
  if (IsPlaceholder(c)) {
    *out++ = static_cast<char>(c - kPlaceholderBase);
    return out;
  }
  if (!IsScalarValue(c)) c = kReplacement;
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

int HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

}  // namespace

// Needs i below bytes.size() and returns at least 1, so callers' loops always advance. A broken
// sequence gives up only its first byte: E2 82 41 reads as two placeholders and then the letter A.
std::size_t Utf8CharacterAt(std::string_view bytes, std::size_t i, char32_t& c) {
  const auto byte = static_cast<unsigned char>(bytes[i]);
  if (byte < 0x80) {
    c = byte;
    return 1;
  }
  const std::size_t sequence = ValidSequenceLength(bytes, i, c);
  if (sequence != 0) return sequence;
  c = kPlaceholderBase + byte;
  return 1;
}

Text FromUtf8(std::string_view bytes) {
  // Every character takes at least one byte, so this length is enough to write by index; the
  // surplus is cut off at the end.
  Text text(bytes.size(), U'\0');
  std::size_t length = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {  // most names are mostly ASCII
      text[length++] = byte;
      ++i;
    } else {
      i += Utf8CharacterAt(bytes, i, text[length++]);
    }
  }
  text.resize(length);
  return text;
}

// Orders by code point as if both were decoded, without building a Text; when one is the beginning
// of the other, the shorter comes first.
int CompareFromUtf8(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x, y;
    i += Utf8CharacterAt(a, i, x);
    j += Utf8CharacterAt(b, j, y);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

// The caller provides room for bytes.size() units, which suffices because only a four-byte
// sequence yields two units. No terminator is written.
std::size_t Utf8ToUtf16(std::string_view bytes, char16_t* units) {
  char16_t* out = units;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      *out++ = byte;
      ++i;
      continue;
    }
    char32_t c;
    i += Utf8CharacterAt(bytes, i, c);
    // Valid UTF-8 stays within U+10FFFF; a placeholder is one unit.
    if (c < 0x10000) {
      *out++ = static_cast<char16_t>(c);
    } else {
      *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return static_cast<std::size_t>(out - units);
}

std::string ToUtf8(const Text& text) {
  std::string out;
  ToUtf8(text, out);
  return out;
}

void ToUtf8(const Text& text, std::string& out) {
  // Room for the longest encoding of each character, since PutUtf8 does not check for space; what
  // out held before is overwritten.
  out.resize(text.size() * 4);
  char* end = out.data();
  for (char32_t c : text) end = PutUtf8(c, end);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendUtf8(char32_t c, std::string& out) {
  char bytes[4];
  out.append(bytes, PutUtf8(c, bytes));
}

Text FromUtf16(std::u16string_view units) {
  const auto is_high = [](char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  const auto is_low = [](char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  Text text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (is_high(unit) && i + 1 < units.size() && is_low(units[i + 1])) {
      text.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      // A surrogate without its partner is kept as a character of its own, and ToUtf16 writes it
      // back unchanged.
      text.push_back(unit);
    }
  }
  return text;
}

void ToUtf16(const Text& text, std::u16string& units) {
  units.clear();
  units.reserve(text.size());
  for (const char32_t c : text) {
    if (c < 0x10000) {
      units.push_back(static_cast<char16_t>(c));
    } else if (c <= 0x10FFFF) {
      // For U+1F600 the remainder is 0xF600: its upper bits give D83D and its lower ten bits DE00.
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(kReplacement));
    }
  }
}

std::u16string ToUtf16(const Text& text) {
  std::u16string units;
  ToUtf16(text, units);
  return units;
}

// Widens char by char without decoding, so the input must be pure ASCII.
Text AsciiText(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

Text TextCopy(const Text& s, std::int64_t start, std::int64_t count) {
  const std::int64_t length = Length(s);
  if (length == 0 || start > length || count < 0) return {};
  // A start before the text moves to 1 without shortening count: copying 2 from -1 of "abcd" gives
  // "ab".
  if (start < 1) start = 1;
  count = std::min(count, length - start + 1);
  return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

// Unlike TextCopy, a start below 1 deletes nothing; a count past the end deletes up to the end.
void TextDelete(Text& s, std::int64_t start, std::int64_t count) {
  const std::int64_t length = Length(s);
  if (length == 0 || start < 1 || start > length || count <= 0) return;
  count = std::min(count, length - start + 1);
  s.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

void TextInsert(const Text& part, Text& s, std::int64_t at) {
  if (part.empty()) return;
  // A position before the text inserts in front, and one past the end appends.
  at = std::clamp<std::int64_t>(at, 1, Length(s) + 1);
  s.insert(static_cast<std::size_t>(at - 1), part);
}

std::int64_t TextFind(const Text& part, const Text& s) {
  // An empty part counts as not found, where find itself would report a match at the beginning.
  if (part.empty() || s.empty() || part.size() > s.size()) return 0;
  const std::size_t found = s.find(part);
  return found == Text::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

Text TextUpper(const Text& s) {
  Text result(s);
  // One character maps to one character, so length and positions stay the same.
  for (char32_t& c : result) c = internal::UpperChar(c);
  return result;
}

Text TextLower(const Text& s) {
  Text result(s);
  for (char32_t& c : result) c = internal::LowerChar(c);
  return result;
}

// Takes leading spaces, one sign and a hex prefix of 0x, $ or x, so "-$1F" gives -31. Whatever
// else is there, even a trailing space, makes the whole text yield the fallback.
std::int32_t IntOrDefault(const Text& text, std::int32_t fallback) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return fallback;

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16, i += 2;
  } else if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16, i += 1;
  }
  // A sign or prefix with no digits after it is not a number.
  if (i == text.size()) return fallback;

  // The magnitude may reach 2^31 for the most negative number.
  constexpr std::int64_t kLimit =
      static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    // HexDigit also knows a to f, so the base check is what refuses "1a" as decimal.
    if (digit < 0 || digit >= base) return fallback;
    magnitude = magnitude * base + digit;
    // Checked after every digit, so the 64-bit magnitude cannot overflow however long the text is.
    if (magnitude > kLimit) return fallback;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // 2147483648 passes the limit above but fits only with a minus sign.
  if (value > std::numeric_limits<std::int32_t>::max()) return fallback;
  return static_cast<std::int32_t>(value);
}

Text NumberToText(std::int64_t number) {
  const std::string digits = std::to_string(number);
  return AsciiText(digits);
}

}  // namespace tramsel
