// SPDX-License-Identifier: GPL-3.0-or-later
// The journal folder's own reasons for refusal, as error codes beside the
// system's. The front ends give them Czech words (texts/), which know the
// category by its name.
#include <string>

#include "rename/journal.h"

namespace tramsel {

namespace {

class FolderCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "tramsel.journal-folder"; }
  std::string message(int value) const override {
    switch (static_cast<JournalFolderError>(value)) {
      case JournalFolderError::kLink:
        return "the journal folder is a symbolic link";
      case JournalFolderError::kOtherOwner:
        return "the journal folder belongs to another user";
      case JournalFolderError::kOthersCanWrite:
        return "others can write into the journal folder";
    }
    return "unknown";
  }
};

}  // namespace

const std::error_category& JournalFolderCategory() {
  static const FolderCategory category;
  return category;
}

std::error_code make_error_code(JournalFolderError error) {
  return {static_cast<int>(error), JournalFolderCategory()};
}

}  // namespace tramsel
