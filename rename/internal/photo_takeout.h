// SPDX-License-Identifier: GPL-3.0-or-later
// A Google Takeout sidecar (IMG_1.JPG.json, IMG_1.JPG.supplemental-metadata.json):
// photoTakenTime.timestamp, seconds since 1970 UTC as a text or a number.
// Never creationTime: that is when the photo was uploaded.
// Built where nlohmann-json is found (TRAMSEL_PHOTO_TAKEOUT).
#pragma once

#include <string_view>

#include "rename/photo_date.h"

namespace tramsel::internal {

PhotoDate DateFromTakeout(std::string_view json);

}  // namespace tramsel::internal
