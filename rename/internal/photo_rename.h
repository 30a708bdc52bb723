// SPDX-License-Identifier: GPL-3.0-or-later
// The photo mode of the rename by date: its shots numbered and walked, each
// shot renamed whole or not at all.
#pragma once

#include "rename/file_system.h"
#include "rename/native_names.h"
#include "rename/photo_date.h"
#include "rename/rename_by_date.h"
#include "rename/rename_pass.h"
#include "rename/text.h"

namespace tramsel::internal {

void RenamePhotosByDate(const NativeNames& entries, const Text& NameS, const Text& OwnExeName,
                        FileSystem& files, const PassHooks& hooks, const PhotoMode& photos,
                        RenameByDateResult& result);

}  // namespace tramsel::internal
