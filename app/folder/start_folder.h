// SPDX-License-Identifier: GPL-3.0-or-later
// Which folder the window lists when it starts. A start from a menu, the
// Start menu or an unpacked zip comes with a working folder nobody chose
// (the home folder, a system folder, the program's own folder with its
// DLLs); the window then opens the folder chosen last, else Pictures. A
// start in any other folder (a script, a file manager's action) lists it.
#pragma once

#include <QString>
#include <QStringList>

namespace tramsel {

struct StartPlace {
  bool folder_given = false;  // a folder on the command line
  QString working;            // absolute, as QDir::cleanPath gives it
  QString home;
  QStringList system_folders;
  // The working folder is the program's own, with its runtime files.
  bool working_holds_runtime = false;
  // Each empty when there is none, or it is no folder (any more).
  QString last_folder;
  bool last_holds_runtime = false;
  QString pictures;
};

// The folder to enter before the window is built; empty: the working one.
QString StartFolder(const StartPlace& place);

// The facts above, from the process, the disk and the remembered folder.
StartPlace CurrentStartPlace(bool folder_given);

// Whether `folder` is the running program's own folder and holds its
// runtime files (DLLs, Qt's plugins or translations) beside it.
bool HoldsOwnRuntimeFiles(const QString& folder);

}  // namespace tramsel
