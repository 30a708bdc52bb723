// SPDX-License-Identifier: GPL-3.0-or-later
// Czech words for the errors that renames and directory reads give. The
// window and tramsel-cli both show them; the core only hands on the codes.
#pragma once

#include <string>
#include <system_error>

namespace tramsel {

// "přístup odepřen", "systém souborů je jen pro čtení", ...: a short phrase
// that fits after a colon. A code without a Czech text of its own gives a
// general phrase with the system's text in parentheses.
std::string SystemErrorText(std::error_code code);
// Whether the code is one of the rules by which Windows refuses a name
// (WindowsNameRule); its text begins "nepřípustný název souboru ve Windows".
bool IsWindowsNameError(std::error_code code);

}  // namespace tramsel
