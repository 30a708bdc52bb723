// SPDX-License-Identifier: GPL-3.0-or-later
// Why a rename did not happen, as an outcome tells it: what the file system
// answered, or why an undo left the file alone.
#pragma once

#include <cstdint>
#include <system_error>

namespace tramsel {

// The order is fixed: outcomes keep it as a number.
enum class Refusal : std::uint8_t {
  kNone,
  // The file system's answers (file_system.h)
  kTargetExists,      // another file already bears the new name
  kUnacceptableName,  // empty, "." or "..", or a separator or NUL in it
  kSourceMissing,
  kOther,  // anything else the file system refused; see system_error
  // An undo's (undo.h): it leaves a file alone when
  kNotTheSameFile,  // another file bears the name the pass gave
  kNotRenamed,      // the file still bears its old name: the pass never renamed it
  kRenamedAgain,    // a newer pass, not undone, renamed the file again
  // The file system's: the directory is sticky and the file is another
  // user's, so only the owner of the file or of the directory may rename it.
  kStickyDirectory,
  // The rename by date's photo mode: another file of the same shot could
  // not be renamed, and a shot is renamed whole or not at all.
  kShotKept,
};

// Why Windows refuses a new name that holds no separator, as the system
// error of a refusal there (kUnacceptableName; kTargetExists for a case
// twin). Never given on POSIX, where these names are ordinary.
enum class WindowsNameRule {
  kReservedCharacter = 1,  // * ? " < > | or a control character
  kDeviceName,             // CON, NUL, COM1, LPT3 ..., with any extension
  kTrailingDotOrBlank,     // Win32 would store the name without them
  // The directory tells letter case apart (WSL, a Linux folder under
  // Wine) and holds another file whose name differs only in case: Win32
  // cannot reach the new spelling without reaching that file.
  kCaseTwin,
};
const std::error_category& WindowsNameCategory();
std::error_code make_error_code(WindowsNameRule rule);

}  // namespace tramsel

template <>
struct std::is_error_code_enum<tramsel::WindowsNameRule> : std::true_type {};
