// SPDX-License-Identifier: GPL-3.0-or-later
// Another folder for the list: Ctrl+O and "Otevřít složku…" ask for one in
// the folder dialog, and a folder dropped anywhere on the window opens it.
// The folder opened is remembered for the next start.
#pragma once

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace tramsel {

class FileListBox;

class FolderOpener : public QObject {
  Q_OBJECT

 public:
  static constexpr char kDialogName[] = "FolderDialog";

  // The folders go into `list`; drops are taken anywhere in `window`.
  FolderOpener(QWidget* window, FileListBox* list);

  // The folder dialog, starting in the listed folder.
  void Choose();
  // Lists `folder`; when it cannot be listed, a box says why and the list
  // stays as it was.
  bool Open(const QString& folder);

 Q_SIGNALS:
  void Opened();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  FileListBox* list_;
};

// The one local folder that a drag carries; empty for anything else (text,
// files, several folders), which the fields may take as usual.
QString DroppedFolder(const QMimeData* data);

}  // namespace tramsel
