// SPDX-License-Identifier: GPL-3.0-or-later
// The names Windows refuses although they hold no separator. Rules of text
// alone, built on every platform so that every build tests them; only the
// Windows file system layer applies them.
#pragma once

#include <system_error>

#include "rename/refusal.h"
#include "rename/text.h"

namespace tramsel::internal {

// The first WindowsNameRule that `name` breaks (reserved characters, then a
// device name, a trailing dot or blank), or no error. Separators and NUL are
// not its business: IsAcceptableNewName refuses them first, and a name too
// long for a directory entry is refused as such (FitsDirectoryEntry counts
// UTF-16 units on Windows).
std::error_code BrokenWindowsNameRule(const Text& name);

}  // namespace tramsel::internal
