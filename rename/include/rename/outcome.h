// One record per list entry, what a rename command did with it.
#pragma once

#include <system_error>

#include "rename/file_system.h"
#include "rename/text.h"

namespace tramsel {

enum class OutcomeKind {
  kPlanned,    // a new name is made; the file system has not answered yet
  kRenamed,    // the file system made the rename
  kUnchanged,  // the new name equals the old one: nothing to ask the disk
  kSkipped,    // the program's own executable
  kFailed,     // the file system refused; see refusal and system_error
};

struct Outcome {
  Text old_name;
  Text new_name;
  OutcomeKind kind = OutcomeKind::kUnchanged;
  Refusal refusal = Refusal::kNone;
  std::error_code system_error;
};

}  // namespace tramsel
