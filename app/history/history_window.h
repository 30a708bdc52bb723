// SPDX-License-Identifier: GPL-3.0-or-later
// "Historie přejmenování": the journaled passes of the listed folder, newest
// first, each in the line of tramsel-cli --history; what the selected pass
// was refused, with the reasons, on request; and "Vrátit" for a pass that is
// not taken back yet. The undo itself is the form's: the window only asks
// for it.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "rename/command.h"
#include "rename/journal.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tramsel {

class FileList;

class HistoryWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HistoryWindow(QWidget* parent = nullptr);

  // Reads the folder's history again and shows it.
  void ShowHistory(const FileList& list);
  // The entry selected in the list; nullptr when none is.
  const JournalEntry* SelectedEntry() const;

 Q_SIGNALS:
  // The user chose "Vrátit" for the pass with this id.
  void UndoRequested(const QString& id);

 private:
  void SelectionChanged();
  void ShowDetails();

  QLabel* problem_;
  QListWidget* passes_;
  QPushButton* undo_;
  QPushButton* details_button_;
  QPlainTextEdit* details_;
  FolderHistory history_;
};

}  // namespace tramsel
