// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_opener.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "file_list_box.h"
#include "folder_memory.h"
#include "message_box.h"
#include "qt_text.h"
#include "texts/command_text.h"

namespace tramsel {

// Turns a folder from the dialog or from a drop into the listed one. Both ways end in Open(),
// which reads the list first and, only when that worked, remembers the folder and emits Opened().
// The event filter sits on the application, so it sees the events of other windows too and has to
// sort them out itself. The window is the parent and deletes this object; the list is only
// borrowed.
FolderOpener::FolderOpener(QWidget* window, FileListBox* list)
    : QObject(window), window_(window), list_(list) {
  // The window is the target of a drop that no field takes.
  window_->setAcceptDrops(true);
  qApp->installEventFilter(this);
}

void FolderOpener::Choose() {
  QFileDialog dialog(window_, QStringLiteral("Otevřít složku"),
                     ToQString(list_->List().Directory()));
  dialog.setObjectName(QString::fromLatin1(kDialogName));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  Open(dialog.selectedFiles().constFirst());
}

bool FolderOpener::Open(const QString& folder) {
  if (list_->Open(FromQString(QDir::toNativeSeparators(folder))) == ReadResult::kFailed) {
    // In the words of every directory that cannot be entered or listed.
    const Text shown = FromQString(QDir::toNativeSeparators(folder));
    const FileList& list = list_->List();
    const std::string clause = list.ListingFailed() ? ListingText(shown, list.LastError())
                                                    : DirectoryText(shown, list.LastError());
    ShowMessage(window_, QMessageBox::Critical, QString::fromStdString(Sentence(clause)));
    return false;
  }
  // What is stored is the directory the list reports after reading, not the argument as it came
  // in.
  RememberFolder(ToQString(list_->List().Directory()));
  Q_EMIT Opened();
  return true;
}

bool FolderOpener::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return false;
  }
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_) {
    return false;
  }
  // Drag enter and drag move events derive from QDropEvent, so the cast holds for all three types.
  auto* drop = static_cast<QDropEvent*>(event);
  const QString folder = DroppedFolder(drop->mimeData());
  if (folder.isEmpty()) return false;
  // Enter and move must be accepted too, or Qt delivers no drop; the folder is opened only at the
  // drop itself.
  drop->acceptProposedAction();
  if (type == QEvent::Drop) Open(folder);
  return true;
}

QString DroppedFolder(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  // urls() makes a new list each call: a reference into it would outlive it.
  const QList<QUrl> urls = data->urls();
  // Two dropped folders give an empty result, so the filter lets the event through to the widget
  // under the pointer.
  if (urls.size() != 1) return {};
  const QUrl& url = urls.constFirst();
  if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isDir()) return {};
  return url.toLocalFile();
}

}  // namespace tramsel
