// SPDX-License-Identifier: GPL-3.0-or-later
#include "start_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "folder_memory.h"

namespace tramsel {

namespace {

#ifdef _WIN32
// Decides where the window starts, in two steps. CurrentStartPlace() collects the facts from the
// process, the disk and the settings; StartFolder() then chooses from those facts alone, without
// touching the disk. Paths are compared through SamePath(), which ignores case on Windows only.
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

bool SamePath(const QString& a, const QString& b) {
  // An empty path stands for an unknown one, and two unknown paths must not count as the same
  // folder.
  if (a.isEmpty() || b.isEmpty()) return false;
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), kPathCase) == 0;
}

QString ExistingFolder(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isDir()) return {};
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Folders that hold the system or programs, never a user's files to rename.
QStringList SystemFolders() {
  QStringList folders;
#ifdef _WIN32
  folders << QDir::rootPath();
  for (const char* variable :
       {"SystemRoot", "ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "ProgramData"}) {
    const QString folder = qEnvironmentVariable(variable);
    if (!folder.isEmpty()) folders << QDir::fromNativeSeparators(folder);
  }
  const QString system_root = qEnvironmentVariable("SystemRoot");
  // Without the check an unset variable would add a bare "/System32".
  if (!system_root.isEmpty()) folders << QDir::fromNativeSeparators(system_root) + "/System32";
#else
  folders << QStringLiteral("/");
  for (const char* folder :
       {"/bin", "/sbin", "/etc", "/lib", "/opt", "/usr", "/usr/bin", "/usr/sbin", "/usr/lib",
        "/usr/share", "/usr/local", "/usr/local/bin", "/var"}) {
    folders << QString::fromLatin1(folder);
  }
#endif
  return folders;
}

}  // namespace

QString StartFolder(const StartPlace& place) {
  if (place.folder_given) return {};
  // Only whole paths match: a start in /usr/share counts as chosen by nobody, one in
  // /usr/share/doc as chosen.
  const bool nobody_chose =
      place.working_holds_runtime || SamePath(place.working, place.home) ||
      std::any_of(place.system_folders.begin(), place.system_folders.end(),
                  [&](const QString& folder) { return SamePath(place.working, folder); });
  if (!nobody_chose) return {};
  if (!place.last_folder.isEmpty() && !place.last_holds_runtime) return place.last_folder;
  if (!place.pictures.isEmpty()) return place.pictures;
  // Better the home folder than the program's own files.
  return place.working_holds_runtime ? place.home : QString();
}

bool HoldsOwnRuntimeFiles(const QString& folder) {
  // Canonical paths resolve symbolic links, so a linked way to the program's folder is recognised.
  // For a folder that does not exist the path is empty, and the answer is false.
  if (!SamePath(QFileInfo(folder).canonicalFilePath(),
                QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath())) {
    return false;
  }
  const QDir dir(folder);
  if (!dir.entryList({QStringLiteral("*.dll"), QStringLiteral("*.qm")}, QDir::Files).isEmpty()) {
    return true;
  }
  for (const char* plugins : {"platforms", "plugins", "styles", "translations"}) {
    if (dir.exists(QString::fromLatin1(plugins))) return true;
  }
  return false;
}

StartPlace CurrentStartPlace(bool folder_given) {
  StartPlace place;
  place.folder_given = folder_given;
  // The other fields keep their defaults; StartFolder() returns before it reads them.
  if (folder_given) return place;
  place.working = QDir::cleanPath(QDir::currentPath());
  place.home = QDir::cleanPath(QDir::homePath());
  place.system_folders = SystemFolders();
  place.working_holds_runtime = HoldsOwnRuntimeFiles(place.working);
  // A remembered folder that has since been deleted comes back empty, which lets the choice fall
  // to Pictures.
  place.last_folder = ExistingFolder(RememberedFolder());
  place.last_holds_runtime =
      !place.last_folder.isEmpty() && HoldsOwnRuntimeFiles(place.last_folder);
  place.pictures =
      ExistingFolder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
  return place;
}

}  // namespace tramsel
