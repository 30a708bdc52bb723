// SPDX-License-Identifier: GPL-3.0-or-later
// "Podrobnosti" of a pass: every rename it recorded, old name, new name and
// what became of it, then the refusals that never became a record (a name
// no file system takes). Rows are made when shown: a pass of a million
// files costs no more than its journal.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <unordered_map>
#include <vector>

#include "rename/journal.h"

namespace tramsel {

class HistoryDetailsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kOldName, kNewName, kState, kColumns };

  explicit HistoryDetailsModel(QObject* parent = nullptr);

  // Shows `journal`'s renames; null shows none.
  void SetJournal(std::unique_ptr<Journal> journal);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QString Cell(int row, int column) const;

  std::unique_ptr<Journal> journal_;
  std::vector<Outcome> failures_;
  // The failure of each record that has one, by record.
  std::unordered_map<std::size_t, std::size_t> failure_of_record_;
  std::vector<std::size_t> unrecorded_;  // failures without a record
};

}  // namespace tramsel
