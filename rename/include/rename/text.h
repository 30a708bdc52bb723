// Text model shared by every rename step: a sequence of Unicode code points
// with 1-based positions, and the helpers whose boundary rules all steps use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tramsel {

using Text = std::u32string;

// File names are bytes on POSIX. A byte that is not part of valid UTF-8
// becomes the lone surrogate U+DC00 + byte (valid UTF-8 never yields one), so
// FromUtf8 followed by ToUtf8 gives back the very same bytes for every input.
Text FromUtf8(std::string_view bytes);
std::string ToUtf8(const Text& text);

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
