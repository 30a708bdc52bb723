// SPDX-License-Identifier: GPL-3.0-or-later
#include "photo_switch.h"

#include "settings.h"

namespace tramsel {

namespace {

// Keeps the photo mode as one boolean in WindowSettings; until a value is stored under the key,
// reading answers false.
constexpr char kPhotoModeKey[] = "PhotoMode";

}  // namespace

bool RememberedPhotoMode() {
  return WindowSettings().value(QLatin1String(kPhotoModeKey), false).toBool();
}

void RememberPhotoMode(bool on) { WindowSettings().setValue(QLatin1String(kPhotoModeKey), on); }

}  // namespace tramsel
