// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/outcome_lines.h"

#include <cstdint>

namespace tramsel {

namespace {

// Characters that print nothing, break the line or reorder what a terminal
// shows: a name holding them could pass for another name.
bool IsInvisibleControl(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 ||
         c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(std::uint32_t value, int digits, bool upper, std::string& out) {
  const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += hex[(value >> shift) & 0xF];
  }
}

void AppendTerminalCharacter(char32_t c, std::string& out) {
  if (c < 0x20 || c == 0x7F) {
    out += "\\x";
    AppendHex(c, 2, true, out);
  } else if (IsPlaceholder(c)) {
    out += "\\x";
    AppendHex(c - kPlaceholderBase, 2, true, out);
  } else if (c == U'\\') {
    out += "\\\\";
  } else if (!IsScalarValue(c) || IsInvisibleControl(c)) {
    out += "\\u";
    AppendHex(c, 4, true, out);
  } else {
    AppendUtf8(c, out);
  }
}

void AppendJsonCharacter(char32_t c, std::string& out) {
  if (c == U'"') {
    out += "\\\"";
  } else if (c == U'\\') {
    out += "\\\\";
  } else if (c < 0x20 || c == 0x7F || IsSurrogate(c) || IsInvisibleControl(c)) {
    // Placeholders land here too: \udcXX for the byte XX.
    out += "\\u";
    AppendHex(c, 4, false, out);
  } else if (c > 0x10FFFF) {
    out += "\\ufffd";
  } else {
    AppendUtf8(c, out);
  }
}

void AppendTerminal(const Text& text, std::string& out) {
  for (const char32_t c : text) AppendTerminalCharacter(c, out);
}

void AppendJson(const Text& text, std::string& out) {
  out += '"';
  for (const char32_t c : text) AppendJsonCharacter(c, out);
  out += '"';
}

// Characters that show as themselves once past the ASCII range.
bool ShownAsItIs(char32_t c) { return IsScalarValue(c) && !IsInvisibleControl(c); }

// Printable ASCII, which both forms copy as it is; `also_escaped` is the
// one more character that the form escapes.
template <typename Char>
bool PlainAscii(std::basic_string_view<Char> name, Char also_escaped) {
  for (const Char c : name) {
    if (c < 0x20 || c >= 0x7F || c == Char('\\') || c == also_escaped) return false;
  }
  return true;
}

// Most names are plain: they go out as they are, without being decoded.
void AppendTerminal(NativeView name, std::string& out) {
  if (PlainAscii(name, NativeChar('\\'))) {
    out.append(name.begin(), name.end());
  } else {
    AppendEscapedName(
        name, [](char32_t c) { return c >= 0x20 && c != 0x7F && c != U'\\'; }, ShownAsItIs,
        AppendTerminalCharacter, out);
  }
}

void AppendJson(NativeView name, std::string& out) {
  if (PlainAscii(name, NativeChar('"'))) {
    out += '"';
    out.append(name.begin(), name.end());
    out += '"';
  } else {
    out += '"';
    AppendEscapedName(
        name, [](char32_t c) { return c >= 0x20 && c != 0x7F && c != U'"' && c != U'\\'; },
        ShownAsItIs, AppendJsonCharacter, out);
    out += '"';
  }
}

}  // namespace

std::string EscapeForTerminal(const Text& text) {
  std::string out;
  out.reserve(text.size());
  AppendTerminal(text, out);
  return out;
}

std::string JsonString(const Text& text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendJson(text, out);
  return out;
}

namespace {

// `old_name` and `new_name` append the names, each in its own form.
template <typename OldName, typename NewName>
void AppendLine(const OutcomeRecord& outcome, bool dry_run, const OldName& old_name,
                const NewName& new_name, std::string& out) {
  old_name();
  if (ShowsNewName(outcome, dry_run)) {
    out += " -> ";
    new_name();
  }
  if (const std::string status = StatusText(outcome, dry_run); !status.empty()) {
    out += "  [";
    // The system's message may come in any encoding: escape it as well.
    AppendTerminal(FromUtf8(status), out);
    out += ']';
  }
}

template <typename OldName, typename NewName>
void AppendJsonObject(const OutcomeRecord& outcome, bool dry_run, const OldName& old_name,
                      const NewName& new_name, std::string& out) {
  out += "{\"old\":";
  old_name();
  out += ",\"new\":";
  new_name();
  out += ",\"status\":\"";
  out += StatusName(StatusOf(outcome, dry_run));
  out += "\",\"error\":";
  if (const std::string why = ErrorText(outcome); !why.empty()) {
    AppendJson(FromUtf8(why), out);
  } else {
    out += "null";
  }
  out += '}';
}

}  // namespace

void AppendOutcomeLine(const Outcomes& outcomes, std::size_t i, bool dry_run, std::string& out) {
  AppendLine(
      outcomes.Record(i), dry_run, [&] { AppendTerminal(outcomes.OldName(i), out); },
      [&] { AppendTerminal(outcomes.NewName(i), out); }, out);
}

void AppendJsonLine(const Outcomes& outcomes, std::size_t i, bool dry_run, std::string& out) {
  AppendJsonObject(
      outcomes.Record(i), dry_run, [&] { AppendJson(outcomes.OldName(i), out); },
      [&] { AppendJson(outcomes.NewName(i), out); }, out);
}

// The window shows outcomes it holds as texts: an undo's, a journal's.
void AppendOutcomeLine(const Outcome& outcome, bool dry_run, std::string& out) {
  OutcomeRecord record;
  record.kind = outcome.kind;
  record.refusal = outcome.refusal;
  record.SetSystemError(outcome.system_error);
  AppendLine(
      record, dry_run, [&] { AppendTerminal(outcome.old_name, out); },
      [&] { AppendTerminal(outcome.new_name, out); }, out);
}

}  // namespace tramsel
