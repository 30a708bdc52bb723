// SPDX-License-Identifier: GPL-3.0-or-later
// What --version prints, for the window and tramsel-cli alike.
#pragma once

#include <string>
#include <string_view>

namespace tramsel {

// The GNU form: the program's name and version on the first line (the
// version after the last blank, for scripts), then the copyright line, the
// licence and that there is no warranty. The last three lines are Czech, as
// every other message; "Copyright" stays English, as the GNU form asks.
std::string VersionText(std::string_view program, std::string_view version);

}  // namespace tramsel
