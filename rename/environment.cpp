#include "rename/environment.h"

#include "internal/journal_store.h"
#include "internal/platform.h"

namespace tramsel {

void OpenStandardStreams() { platform::OpenStandardDescriptors(); }

Text OwnExecutablePath() { return platform::OwnExecutablePath(); }

Text OwnExecutableName() { return platform::FileNamePart(platform::OwnExecutablePath()); }

std::error_code EnterDirectory(const Text& directory) {
  return platform::ChangeDirectory(directory);
}

}  // namespace tramsel
