// SPDX-License-Identifier: GPL-3.0-or-later
// How the journaled passes are shown, in the window's history and by
// tramsel-cli: one line each for people, one JSON object each for scripts,
// and what is wrong with a journal that cannot be used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rename/journal.h"

namespace tramsel {

// The name a pass's command is shown with.
inline constexpr char kProgramName[] = "tramsel-cli";

// "YYYY-MM-DD HH:MM:SS" in local time, of seconds since 1970.
std::string LocalTimeText(std::int64_t seconds);

// The pass's command in tramsel-cli form, one argument a string (UTF-8
// bytes), without the program's name and the directory.
std::vector<std::string> CommandArguments(const JournalHeader& header);

// Arguments as the system's shell would need them typed, for the terminal:
// a POSIX shell's single quotes, or cmd.exe's double quotes on Windows.
std::string ShellWords(const std::vector<std::string>& arguments);
std::string PosixShellWords(const std::vector<std::string>& arguments);
std::string WindowsCommandWords(const std::vector<std::string>& arguments);

// "3f9a1c2e  2026-12-21 01:02:03  tramsel-cli --insert X  přejmenováno: 12"
std::string HistoryLine(const JournalEntry& entry);
std::string HistoryJson(const JournalEntry& entry);

// Czech, names the file.
std::string ProblemText(const JournalProblem& problem);

}  // namespace tramsel
