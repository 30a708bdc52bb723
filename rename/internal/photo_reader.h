// SPDX-License-Identifier: GPL-3.0-or-later
// What each file of a photo pass says of its date: one open per file, its
// head read in one call, the format told by its first bytes (a sidecar by
// its extension), the dates decoded from those bytes. Files are read side
// by side on the core's threads.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "internal/photo_head.h"
#include "rename/native_names.h"
#include "rename/photo_date.h"
#include "rename/text.h"

namespace tramsel::internal {

// By the last extension, letter case not counting. The first five in the
// order a shot takes its date from its members.
enum class FileKind : std::uint8_t {
  kRaw,
  kHeif,  // HEIC, HEIF, AVIF
  kJpeg,
  kVideo,
  kOther,
  kXmpSidecar,
  kTakeoutSidecar,  // .json
  kSidecar,         // .aae, .thm, .pp3, .dop: never read
};
FileKind KindOfName(NativeView name);
inline bool IsSidecar(FileKind kind) { return kind >= FileKind::kXmpSidecar; }

// What the bytes of one file say, `kind` its name's. Hostile bytes give no
// date; they never throw (but for memory running out).
PhotoDate TakenDateOf(const ByteSource& file, std::string_view head, FileKind kind);
// One file of the current directory, opened once; no dates when it cannot
// be opened.
FileDates ReadFileDates(NativeView name);
// The same for the names at `which` (indices into `names`), into `dates`,
// on a few threads for many files.
void ReadFileDates(const NativeNames& names, const std::vector<std::uint32_t>& which,
                   std::vector<FileDates>& dates);

}  // namespace tramsel::internal
