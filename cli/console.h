// SPDX-License-Identifier: GPL-3.0-or-later
// The few things the CLI needs from the operating system itself, outside the
// core: its arguments as UTF-8 bytes, whether a stream is a terminal, and a
// console that shows UTF-8.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tramsel::cli {

// The arguments after the program name. On POSIX the bytes exactly as given;
// on Windows the wide command line converted to UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

bool IsTerminal(std::FILE* stream);

// Makes a Windows console show UTF-8 output; nothing to do elsewhere.
void PrepareConsole();

// From now on SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break
// and closing the console) do not end the process: they set the flag that
// StopFlag gives, so that a command stops after the rename in flight. A
// signal that was ignored when the program started stays ignored.
void CatchStopSignals();
const std::atomic<bool>& StopFlag();
// The number of the signal that set the flag (SIGINT 2, SIGTERM 15, SIGHUP
// 1); 0 when none came.
int StopSignal();

}  // namespace tramsel::cli
