// One record per list entry, what a rename command did with it.
#pragma once

#include <system_error>

#include "rename/platform.h"
#include "rename/text.h"

namespace tramsel {

enum class OutcomeKind {
  kRenamed,
  kUnchanged,  // the new name equals the old one: nothing to ask the disk
  kSkipped,    // the program's own executable
  kFailed,     // the file system refused; see error and code
};

struct Outcome {
  Text old_name;
  Text new_name;
  OutcomeKind kind = OutcomeKind::kUnchanged;
  platform::RenameError error = platform::RenameError::kNone;
  std::error_code code;
};

}  // namespace tramsel
