// SPDX-License-Identifier: GPL-3.0-or-later
// Commands of the host's shell for the tools that make test fixtures
// (ImageMagick, exiftool, heif-enc, ffmpeg). On Linux that is std::system.
// Under Wine a Windows program can start the host's /bin/sh, but Wine does
// not wait for a Unix process and reads no exit status from it: the shell
// writes its status into a file of its own, and the test waits for that
// file. On Windows itself there is no host shell, and such fixtures cannot
// be made.
#pragma once

#include <string>

namespace tramsel::testing {

// True when this program runs under Wine rather than on Windows itself
// (always false on Linux).
bool RunningUnderWine();

// Why no host command can be run here; empty when one can.
std::string WhyNoHostShell();

struct HostCommandResult {
  int exit_status = -1;
  std::string failure;  // why the command gave no exit status; empty when it did
};

// The command run by the host's /bin/sh in the current directory.
HostCommandResult RunHostCommand(const std::string& command);

// Whether the host's shell finds the tool; asked once per tool.
bool HasHostTool(const std::string& tool);

}  // namespace tramsel::testing
