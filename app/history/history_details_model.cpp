// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_details_model.h"

#include <string>

#include "qt_text.h"
#include "texts/history_words.h"

namespace tramsel {

// Serves a pass's journal as a read-only table, building each cell's text on request. SetJournal
// takes ownership of the journal and matches its failures to records once; the rows are then the
// records in journal order, followed by the failures that matched none. data lets only rows below
// rowCount through to Cell, which relies on that: without a journal there are no rows, so Cell
// never meets a null journal_.
HistoryDetailsModel::HistoryDetailsModel(QObject* parent) : QAbstractTableModel(parent) {}

void HistoryDetailsModel::SetJournal(std::unique_ptr<Journal> journal) {
  // Views drop their indexes on the reset, so journal_ and the three lookups change together
  // inside it.
  beginResetModel();
  journal_ = std::move(journal);
  failures_.clear();
  failure_of_record_.clear();
  unrecorded_.clear();
  if (journal_ != nullptr) {
    failures_ = journal_->Failures();
    // One pass over the records: a refusal is found by its two names.
    std::unordered_map<Text, std::size_t> by_names;
    for (std::size_t i = 0; i < failures_.size(); ++i) {
      // The NUL between the names keeps "a" and "bc" apart from "ab" and "c". Of two failures with
      // the same names the first keeps the key.
      by_names.emplace(failures_[i].old_name + U'\0' + failures_[i].new_name, i);
    }
    std::vector<bool> recorded(failures_.size(), false);
    // With no failures the loop ends at once and reads no record.
    for (std::size_t r = 0; r < journal_->RecordCount() && !by_names.empty(); ++r) {
      const JournalRecord record = journal_->RecordAt(r);
      const auto found = by_names.find(record.old_name + U'\0' + record.new_name);
      if (found == by_names.end()) continue;
      failure_of_record_.emplace(r, found->second);
      recorded[found->second] = true;
    }
    for (std::size_t i = 0; i < failures_.size(); ++i) {
      // Ascending, so these rows keep the order of Failures().
      if (!recorded[i]) unrecorded_.push_back(i);
    }
  }
  endResetModel();
}

int HistoryDetailsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || journal_ == nullptr) return 0;
  return static_cast<int>(journal_->RecordCount() + unrecorded_.size());
}

int HistoryDetailsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QString HistoryDetailsModel::Cell(int row, int column) const {
  const auto at = static_cast<std::size_t>(row);
  const std::size_t records = journal_->RecordCount();
  // With 5 records and 2 unrecorded failures, row 6 is unrecorded_[1].
  if (at >= records) {
    const Outcome& failure = failures_[unrecorded_[at - records]];
    if (column == kOldName) return ToQString(failure.old_name);
    if (column == kNewName) return ToQString(failure.new_name);
    return QString::fromStdString(FailureState(failure));
  }
  if (column == kState) {
    const auto found = failure_of_record_.find(at);
    const Outcome* failure =
        found == failure_of_record_.end() ? nullptr : &failures_[found->second];
    return QString::fromStdString(RecordState(*journal_, at, failure));
  }
  const JournalRecord record = journal_->RecordAt(at);
  return ToQString(column == kOldName ? record.old_name : record.new_name);
}

QVariant HistoryDetailsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // The tooltip holds what a narrow column cuts.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  return Cell(index.row(), index.column());
}

QVariant HistoryDetailsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kOldName:
      return QStringLiteral("Původní název");
    case kNewName:
      return QStringLiteral("Nový název");
    case kState:
      return QStringLiteral("Co se stalo");
    default:
      return {};
  }
}

}  // namespace tramsel
