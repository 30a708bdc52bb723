// SPDX-License-Identifier: GPL-3.0-or-later
// What the window and tramsel-cli need from the running process.
#pragma once

#include <system_error>

#include "rename/text.h"

namespace tramsel {

// Called first of all by the window and tramsel-cli: the standard streams
// that the process was started without are opened on the null device, so
// that no file the program opens later takes their place.
void OpenStandardStreams();

// Full path of the running executable; empty when the system cannot say.
Text OwnExecutablePath();
// The file name of that path: the list entry that the rename commands pass
// over.
Text OwnExecutableName();

// Makes `directory` the current directory, where the file list reads and the
// renames happen.
std::error_code EnterDirectory(const Text& directory);

}  // namespace tramsel
