// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's lines, one per item, every line ending in "\n":
//
//   tramsel-journal 1
//   id 3f9a1c2e
//   time 1766275954
//   directory :/home/user/Photos
//   directory-identity 2049 1835011
//   command pass | by-date | undo
//   control NAME :_                  (a pass: each of the thirteen controls,
//                                     by its name in control_table.h)
//   mask :*.*
//   name :Name                       (a rename by date)
//   photos 1                         (... in photo mode)
//   undoes 7c01d2aa                  (an undo)
//   begin
//   r 1835377 :old :new              one per planned rename, file number
//   = failed target-exists - :old :new   one per refused or failed rename,
//                                    with the system's code (g17, s5) or "-"
//   = end 10 10 9 1 10               handled, total, renamed, failed, records
//   = end 10 10 9 1 10 2 0           (an undo: also files it could not take
//                                    back, files the pass had not renamed)
//   = stopped 4 10 4 0 5             (instead of end)
//   = back 5be0a913 0-3,5,7-9        records an undo brought home
//   = out 71aa0c3d 2-3               records sent out again (an undo of it)
//
// Journals of earlier versions end "= end" with four numbers, and mark a
// whole pass at once: "= undone <id>", "= restored <id>".
//
// A text is ":" and its bytes, where a byte up to the blank, DEL and "%"
// are "%XX"; a byte that is not UTF-8 (a placeholder of Text) is "%XX" too,
// and a code point that UTF-8 cannot hold is "%{XXXX}". Names survive byte
// for byte. A last line without its "\n", or only NUL bytes after the last
// line (what a power loss can leave), is a write that never completed: the
// renames it would have covered were never asked for.
#pragma once

#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "internal/journal_records.h"
#include "rename/controls.h"
#include "rename/journal.h"
#include "rename/native_names.h"
#include "rename/outcome.h"
#include "rename/text.h"

namespace tramsel::internal {

inline constexpr std::string_view kJournalMagic = "tramsel-journal 1";
// Bytes read from each end of a journal for the history: a header and the
// status lines are far shorter.
inline constexpr std::size_t kJournalEndBytes = 16 * 1024;

// --- Texts and names
void AppendText(const Text& text, std::string& out);
// Names go in without being decoded.
void AppendName(NativeView name, std::string& out);
// The inverse of AppendText; false for anything AppendText cannot write.
bool ParseText(std::string_view field, Text& text);
// ParseText and ToNative in one go, into `name` (replaced).
bool ParseName(std::string_view field, NativeString& name);
// A record's name as read: one that could lead out of the directory is no
// name we wrote. `scratch` is a buffer for the name.
bool ParseAcceptableName(std::string_view field, NativeString& scratch);

// --- Numbers and fields
template <typename Number>
bool ParseNumber(std::string_view field, Number& number) {
  if (field.empty() || field.front() == '+' || field.front() == '-') return false;
  const auto parsed = std::from_chars(field.data(), field.data() + field.size(), number);
  return parsed.ec == std::errc() && parsed.ptr == field.data() + field.size();
}
void AppendNumber(std::uint64_t number, std::string& out);
// Splits a line of exactly `count` fields at single blanks into `fields`;
// false for any other count.
bool SplitFields(std::string_view line, std::string_view* fields, std::size_t count);
// Splits a line at single blanks.
std::vector<std::string_view> Fields(std::string_view line);
// What follows the last complete line is a write that never completed.
std::string_view CompleteLines(std::string_view bytes);
// NUL bytes at the end are blocks that a power loss left unwritten.
std::string_view WithoutTrailingNuls(std::string_view bytes);

// --- Ids and file names
bool IsId(std::string_view id);
std::string NewId();
// YYYYMMDD-HHMMSS-uuuuuu-<id>.journal, in UTC: the name sorts by time.
std::string FileNameFor(std::chrono::system_clock::time_point now, const std::string& id);
bool IsJournalFileName(const Text& name);
std::string IdOfFileName(const Text& name);

// --- Lines
std::string HeaderText(const JournalHeader& header);
// One line a rename; the count of lines.
std::size_t AppendRecordLines(const std::vector<PlannedRename>& block, std::string& out);
void AppendFailure(const Outcome& failure, std::string& out);
// The fields of a failure line ("=", "failed", why, code, old, new).
bool ParseFailure(const std::vector<std::string_view>& fields, Outcome& failure);
// "0-99,105,107-2000".
void AppendRuns(const RecordSet& set, std::string& out);
// The inverse of AppendRuns: increasing, apart, every index below `records`.
bool ParseRuns(std::string_view field, std::size_t records, RecordSet& set);

}  // namespace tramsel::internal
