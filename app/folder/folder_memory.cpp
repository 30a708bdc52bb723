// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_memory.h"

#include "settings.h"

namespace tramsel {

namespace {

// Reads and writes one settings value under a single key; both functions ask WindowSettings()
// afresh and keep no copy here.
constexpr char kLastFolderKey[] = "LastFolder";

}  // namespace

QString RememberedFolder() {
  return WindowSettings().value(QLatin1String(kLastFolderKey)).toString();
}

void RememberFolder(const QString& folder) {
  WindowSettings().setValue(QLatin1String(kLastFolderKey), folder);
}

}  // namespace tramsel
