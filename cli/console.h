// The few things the CLI needs from the operating system itself, outside the
// core: its arguments as UTF-8 bytes, whether a stream is a terminal, and a
// console that shows UTF-8.
#pragma once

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

}  // namespace tramsel::cli
