// SPDX-License-Identifier: GPL-3.0-or-later
// "Historie přejmenování": the journaled passes of the listed folder, newest
// first, in a table in the window's words (when, what by the form's fields,
// how many renamed, its state); on request every rename of the selected
// pass and what became of it; and "Vrátit" for a pass that is not taken
// back yet ("Znovu provést" on an undo's row, whose undo redoes the pass).
// The undo itself is the form's: the window only asks for it.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "rename/command.h"
#include "rename/journal.h"

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace tramsel {

class FileList;
class HistoryDetailsModel;

class HistoryWindow : public QDialog {
  Q_OBJECT

 public:
  enum Column { kWhen, kWhat, kRenamed, kState, kColumns };

  explicit HistoryWindow(QWidget* parent = nullptr);

  // Reads the folder's history again and shows it.
  void ShowHistory(const FileList& list);
  // The entry selected in the list; nullptr when none is.
  const JournalEntry* SelectedEntry() const;

 Q_SIGNALS:
  // The user chose "Vrátit" (or "Znovu provést") for the pass with this id.
  void UndoRequested(const QString& id);

 private:
  void SelectionChanged();
  void ShowDetails();
  QString DescriptionOf(const JournalEntry& entry) const;

  QLabel* problem_;
  QTableWidget* passes_;
  QPushButton* undo_;
  QPushButton* details_button_;
  QTableView* details_;
  HistoryDetailsModel* details_model_;
  FolderHistory history_;
};

}  // namespace tramsel
