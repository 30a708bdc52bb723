// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of outcomes, in the window and from tramsel-cli: Czech lines for
// people, JSON lines for programs. Names are escaped so that no name can drive the terminal or
// break the JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rename/outcome.h"
#include "rename/text.h"
#include "texts/outcome_text.h"

namespace tramsel {

// A name for the terminal. Printable characters stay as they are; the rest
// is written so that the line shows exactly which bytes the name holds:
//   \xHH    the byte HH: a control character (below 0x20, 0x7F) or a byte
//           that is not part of valid UTF-8
//   \uXXXX  a C1 control, a line or paragraph separator, a bidirectional
//           control, or any other lone surrogate
//   \\      a backslash itself
std::string EscapeForTerminal(const Text& text);

// A quoted JSON string. Control characters become \u00XX; a byte that is not
// valid UTF-8 (held as the placeholder U+DC00 + byte) becomes \udcXX, a lone
// low surrogate escape, so the output stays valid UTF-8 and the byte can be
// recovered (it is what Python's surrogateescape does). C1 controls, line
// separators and bidirectional controls are escaped too.
std::string JsonString(const Text& text);

// One line for people, without a newline (the caller ends it).
// Outcome i of `outcomes`, its names printed from the file system's own form.
void AppendOutcomeLine(const Outcomes& outcomes, std::size_t i, bool dry_run, std::string& out);
// One JSON object, without a newline.
void AppendJsonLine(const Outcomes& outcomes, std::size_t i, bool dry_run, std::string& out);
// The line of an outcome held as texts.
void AppendOutcomeLine(const Outcome& outcome, bool dry_run, std::string& out);

}  // namespace tramsel
