// SPDX-License-Identifier: GPL-3.0-or-later
// What the window and tramsel-cli need from the running process.
#pragma once

#include <cstdint>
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

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// This machine's local date and time at `seconds` since 1970 UTC, with the
// offset in force on that date (daylight saving counted), by the same rules
// the file times are read with; false when the system cannot place it.
bool LocalTimeAt(std::int64_t seconds, LocalTime& local);

}  // namespace tramsel
