// SPDX-License-Identifier: GPL-3.0-or-later
// The words for every event of a command, from its report, for the window
// and tramsel-cli alike. Each text is a clause without a newline: the CLI
// prints it after its name and adds the newline, the window makes it a
// sentence (Sentence). Where the two must differ, the one that speaks
// says who it is: the window takes a pass back with Ctrl+Z, tramsel-cli
// with --undo.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>

#include "rename/command.h"
#include "rename/text.h"

namespace tramsel {

enum class Voice { kWindow, kCli };

// A name, path or id in a sentence: in „…“, escaped (EscapeForTerminal), so
// that no control or bidirectional character of a name reaches the reader.
// On Windows a backslash, which no name holds there, stays single.
std::string Quoted(const Text& text);
std::string Quoted(std::string_view utf8);

// The clause as a sentence of its own: first letter raised, a full stop.
std::string Sentence(const std::string& clause);

// "do adresáře „…“ nelze přejít: …": the one wording for a directory that
// cannot be entered.
std::string DirectoryText(const Text& directory, std::error_code code);
// "obsah adresáře „…“ nelze vypsat: …"
std::string ListingText(const Text& directory, std::error_code code);
// A history's folder that holds no pass: a sentence.
std::string NoHistoryText(const Text& directory);

// Why a command did not run; `shown` is the directory as the user gave it.
// A journal that cannot be opened ends, for tramsel-cli, in the way to go
// on without one; empty for a question answered no.
std::string BlockText(const CommandBlock& blocked, const Text& shown, Voice voice);
// The window's question before it renames without a journal.
std::string WithoutJournalQuestion(const CommandBlock& blocked, const Text& shown);

// The undo of tramsel-cli says which pass it takes back: "Vrací se průchod
// 3f9a1c2e z 2026-12-21 01:02:03: tramsel-cli --insert X".
std::string UndoBeginsText(const JournalEntry& pass);

// The journal could take no more (report.end.journal_failed).
std::string JournalStopText(const CommandReport& report, Voice voice);
// The journal's end could not be written (report.finish_error).
std::string JournalFinishText(const CommandReport& report);
// The pass's journal could not be marked (report.mark_error).
std::string MarkFailedText(const CommandReport& report, Voice voice);
// One newer pass that renamed files of the undone pass again.
std::string NewerPassText(const std::string& newer_id, std::size_t files,
                          const std::string& pass_id);

// How far a stopped command came, with what takes it back or finishes it:
// whole sentences.
std::string StopText(const CommandReport& report, Voice voice);

// "nedostatek paměti", "vnitřní chyba: …": what ended the work.
std::string FaultReason(const std::exception_ptr& error);
// A command that a fault ended (report.end.interrupted), with what became
// of the files.
std::string FaultText(const CommandReport& report, Voice voice);
// The window's words for a fault without a report.
std::string FaultSentences(const std::exception_ptr& error);

// The undo's closing line followed by where the files it left are listed:
// the window's box, whole sentences.
std::string UndoLeftText(const CommandReport& report);

// The question before an undo: what it would do now (`foreseen`, from its
// dry run), whole sentences.
std::string UndoQuestionText(const Outcomes& foreseen);

// "Název si ponechalo 2 z 5 souborů.": files of a rename by date that kept
// their names.
std::string KeptNamesText(int kept, int files);

}  // namespace tramsel
