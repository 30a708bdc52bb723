// SPDX-License-Identifier: GPL-3.0-or-later
// The dates of EXIF and XMP, decoded by libexiv2 from bytes already read:
// a JPEG's head, a TIFF-based RAW's, a HEIC's EXIF item, an XMP packet.
// exiv2's own readers of files are never used: each file is opened once,
// by us, and exiv2's BMFF and video readers lose or cut dates. Whatever
// exiv2 throws is caught here: a damaged file has no date.
// Built where exiv2 is found (TRAMSEL_PHOTO_EXIF); the Windows build has
// no exiv2 yet.
#pragma once

#include <string_view>

#include "rename/photo_date.h"

namespace tramsel::internal {

// exiv2's log level and its XMP toolkit are global: set once, before any
// thread decodes. Later calls do nothing.
void PrepareExifDecoder();

// From a TIFF header on (EXIF, a TIFF-based RAW): DateTimeOriginal with
// SubSecTimeOriginal and OffsetTimeOriginal, else DateTimeDigitized
// (CreateDate) with its own.
PhotoDate DateFromTiff(std::string_view tiff);
// exif:DateTimeOriginal, else photoshop:DateCreated, of an XMP packet.
PhotoDate DateFromXmp(std::string_view packet);
// The EXIF segment of a JPEG's head, else its XMP segment.
PhotoDate DateFromJpeg(std::string_view head);

}  // namespace tramsel::internal
