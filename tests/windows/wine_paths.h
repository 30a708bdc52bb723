// SPDX-License-Identifier: GPL-3.0-or-later
// Paths of the build tree as the Windows side sees them. A cross build knows
// its own files by their Linux paths; under Wine those need the drive that
// Wine maps onto the Linux root.
#pragma once

#include <string>

#include "support/host_shell.h"  // RunningUnderWine

namespace tramsel::testing {

// A path of the build tree (TRAMSEL_CLI_PATH and the like) as a Windows path.
std::wstring BuildTreePath(const std::string& path);

}  // namespace tramsel::testing
