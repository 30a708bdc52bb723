// SPDX-License-Identifier: GPL-3.0-or-later
// Our own walker of ISO-BMFF and QuickTime boxes: the EXIF item of a HEIC
// or AVIF (meta, iinf, iloc), and the creation date of an MP4 or MOV
// (the Keys' com.apple.quicktime.creationdate, then mvhd). It reads box
// headers one by one and only the boxes it needs, so that a moov after a
// long mdat costs a few small reads; every size a file claims is checked
// against the file and capped.
#pragma once

#include <string>
#include <string_view>

#include "internal/photo_head.h"
#include "rename/photo_date.h"

namespace tramsel::internal {

struct BmffFindings {
  // The EXIF item from its TIFF header on, for the EXIF decoder; empty
  // when the file has none.
  std::string exif;
  PhotoDate video;  // source kVideo when known
};

// Whether the head begins as a BMFF or QuickTime file does.
bool LooksLikeBmff(std::string_view head);
BmffFindings ReadBmff(const ByteSource& file);

}  // namespace tramsel::internal
