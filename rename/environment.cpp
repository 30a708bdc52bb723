// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/environment.h"

#include "internal/journal_store.h"
#include "internal/platform.h"

namespace tramsel {

// Thin public wrappers that pass each call to the internal platform layer, so callers need not
// include its headers; only OwnExecutableName adds a step, cutting the path to its file name.
void OpenStandardStreams() { internal::OpenStandardDescriptors(); }

Text OwnExecutablePath() { return internal::OwnExecutablePath(); }

Text OwnExecutableName() { return internal::FileNamePart(internal::OwnExecutablePath()); }

std::error_code EnterDirectory(const Text& directory) {
  return internal::ChangeDirectory(directory);
}

bool LocalTimeAt(std::int64_t seconds, LocalTime& local) {
  return internal::UniversalToLocal(seconds, local);
}

}  // namespace tramsel
