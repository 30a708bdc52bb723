// SPDX-License-Identifier: GPL-3.0-or-later
// Text model shared by every rename step: a sequence of Unicode code points
// with 1-based positions, and the helpers whose boundary rules all steps use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tramsel {

using Text = std::u32string;

// File names are bytes on POSIX. A byte that is not part of valid UTF-8
// becomes a placeholder, the lone surrogate U+DC00 + byte (valid UTF-8 never
// yields one), so FromUtf8 followed by ToUtf8 gives back the very same bytes
// for every input.
Text FromUtf8(std::string_view bytes);
// The character that begins at bytes[i] as FromUtf8 reads it, and the number
// of bytes it takes: for walking a name without decoding it whole.
std::size_t Utf8CharacterAt(std::string_view bytes, std::size_t i, char32_t& c);
// The order of FromUtf8(a) and FromUtf8(b) (<0, 0, >0), made without them.
int CompareFromUtf8(std::string_view a, std::string_view b);
std::string ToUtf8(const Text& text);
// The same into `out`, so that a loop over many names reuses one buffer.
void ToUtf8(const Text& text, std::string& out);
// One character as ToUtf8 writes it: a placeholder as its byte, any other
// surrogate and anything past U+10FFFF as U+FFFD.
void AppendUtf8(char32_t c, std::string& out);

inline constexpr char32_t kPlaceholderBase = 0xDC00;  // + a byte of 0x80..0xFF
inline bool IsPlaceholder(char32_t c) {
  return c >= kPlaceholderBase + 0x80 && c <= kPlaceholderBase + 0xFF;
}
inline bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// A character that UTF-8 can carry: no surrogate (so no placeholder either),
// nothing past U+10FFFF.
inline bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && !IsSurrogate(c); }

// UTF-16 is the form of names on Windows, of ICU and of Qt. Lossless for
// every name a system can hold: a lone surrogate (NTFS allows one in a name;
// on POSIX it is a placeholder) stays that one unit both ways. A code point
// past U+10FFFF has no UTF-16 form and becomes U+FFFD, which the system
// refuses or shows as such.
Text FromUtf16(std::u16string_view units);
std::u16string ToUtf16(const Text& text);
// The same into `units`, so that a loop over many names reuses one buffer.
void ToUtf16(const Text& text, std::u16string& units);
// ToUtf16(FromUtf8(bytes)) written at `units`, which has room for
// bytes.size() units (never more are needed); returns how many it wrote.
std::size_t Utf8ToUtf16(std::string_view bytes, char16_t* units);

// The part of s that begins at start (1-based) and is at most count long.
Text TextCopy(const Text& s, std::int64_t start, std::int64_t count);
// Removes up to count characters of s beginning at start.
void TextDelete(Text& s, std::int64_t start, std::int64_t count);
// Inserts part into s so that it begins at position at.
void TextInsert(const Text& part, Text& s, std::int64_t at);
// Position of the first occurrence of part in s, or 0.
std::int64_t TextFind(const Text& part, const Text& s);
// Simple one-to-one case mappings: the length never changes.
Text TextUpper(const Text& s);
Text TextLower(const Text& s);
// The signed 32-bit integer that text denotes, or fallback.
std::int32_t IntOrDefault(const Text& text, std::int32_t fallback);
// Plain decimal, "-" before a negative number.
Text NumberToText(std::int64_t number);

// Length as the rules count it: in 64 bits, so that arithmetic with any
// 32-bit number typed into a field cannot overflow.
inline std::int64_t Length(const Text& s) { return static_cast<std::int64_t>(s.size()); }

// An ASCII literal as Text, for the system's fixed words.
Text AsciiText(std::string_view ascii);

}  // namespace tramsel
