// SPDX-License-Identifier: GPL-3.0-or-later
// The switch "fotografie" of "Dle vzniku": photo mode on or off, kept in
// the user's settings (QSettings) so that it stays as it was left.
#pragma once

namespace tramsel {

bool RememberedPhotoMode();
void RememberPhotoMode(bool on);

}  // namespace tramsel
