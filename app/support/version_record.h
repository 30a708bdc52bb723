// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own version record, read the way Windows reads a VERSIONINFO:
// ask the record's size, read the record into a buffer of that size, then
// look a value up in the buffer by its path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rename/text.h"

namespace tramsel {

// 0 when the file holds no record or cannot be read.
std::uint32_t VersionRecordSize(const Text& executable_path);
// Fills buffer (already of the size asked for) from the record; false when
// the record cannot be read, and then buffer is as it was.
bool ReadVersionRecord(const Text& executable_path, std::vector<char>& buffer);
// The value under a path such as "StringFileInfo\040504E2\FileVersion", in
// UTF-8, up to its terminating zero; nothing when the path is not there.
std::optional<std::string> QueryVersionValue(const std::vector<char>& buffer,
                                             std::string_view path);

}  // namespace tramsel
