// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_model.h"

#include <QBrush>
#include <QColor>
#include <exception>
#include <string>
#include <utility>

#include "rename/environment.h"
#include "rename/file_list.h"
#include "rename/rename_by_date.h"
#include "rename/rename_pass.h"
#include "texts/command_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"

namespace tramsel {

namespace {

// As tramsel-cli writes it: a control character, a bidirectional mark or a
// byte that is no UTF-8 shows as its escape, so that no name passes for
// another.
QString NameText(NativeView name) {
  return QString::fromStdString(EscapeForTerminal(FromNative(name)));
}

// Shared by the dry run and the finished pass. The problems are positions in the outcomes,
// collected in ascending order, so the filtered table keeps the order of the full one: for
// renamed, failed, renamed, skipped they are 1 and 3.
std::shared_ptr<PreviewResult> ResultOf(Outcomes outcomes, bool dry_run, bool by_date) {
  auto result = std::make_shared<PreviewResult>();
  result->dry_run = dry_run;
  result->by_date = by_date;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const OutcomeKind kind = outcomes.Record(i).kind;
    if (kind == OutcomeKind::kFailed || kind == OutcomeKind::kSkipped) {
      result->problems.push_back(static_cast<std::uint32_t>(i));
    }
  }
  // The counts must be taken before the outcomes are moved into the result below. The closing line
  // break is cut, since the text goes to a label and not to a terminal.
  std::string summary = Summary(CountOutcomes(outcomes), dry_run);
  if (!summary.empty() && summary.back() == '\n') summary.pop_back();
  result->summary = QString::fromStdString(summary);
  result->outcomes = std::move(outcomes);
  return result;
}

}  // namespace

PreviewInput PreviewInput::Of(const FileList& list, const ControlValues& controls,
                              const Text& NameS, bool by_date) {
  PreviewInput input;
  input.names = list.Names();
  input.files = SimulatedFileSystem::FromList(list);
  input.controls = controls;
  input.NameS = NameS;
  input.by_date = by_date;
  input.own_exe_name = OwnExecutableName();
  return input;
}

// Works only on its own input and the stop flag, which must outlive the call because the hooks
// keep its address. It ends in one of three ways: null when stopped, a result holding just an
// error text when interrupted, or a full result. The warning can be set only by the ordinary pass;
// a rename by date leaves it false.
std::shared_ptr<const PreviewResult> ComputePreview(PreviewInput input,
                                                    const std::atomic<bool>& stop) {
  PassHooks hooks;
  hooks.stop = &stop;
  Outcomes outcomes;
  PassEnd end;
  bool warning = false;
  if (input.by_date) {
    RenameByDateResult result =
        RunRenameByDate(input.names, input.NameS, input.own_exe_name, *input.files, hooks);
    outcomes = std::move(result.outcomes);
    end = result.end;
  } else {
    RenamePassResult result =
        RunRenamePass(input.names, input.controls, input.own_exe_name, *input.files, hooks);
    outcomes = std::move(result.outcomes);
    end = result.end;
    warning = result.warning;
  }
  // Tested before the stop, so a run that was both interrupted and stopped still reports its
  // error. The outcomes gathered so far are dropped, which leaves the table without rows.
  if (end.interrupted) {
    auto failed = std::make_shared<PreviewResult>();
    failed->error =
        QString::fromStdString("Náhled nelze spočítat: " + FaultReason(end.interrupted) + ".");
    return failed;
  }
  if (end.stopped) return nullptr;
  std::shared_ptr<PreviewResult> result = ResultOf(std::move(outcomes), true, input.by_date);
  result->warning = warning;
  return result;
}

std::shared_ptr<const PreviewResult> PassPreview(Outcomes outcomes, bool by_date) {
  return ResultOf(std::move(outcomes), false, by_date);
}

PreviewModel::PreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

// The swap has to lie between the two reset calls: attached views then discard their indexes and
// ask for the row count again, instead of using rows of the old result.
void PreviewModel::SetResult(std::shared_ptr<const PreviewResult> result) {
  beginResetModel();
  result_ = std::move(result);
  endResetModel();
}

void PreviewModel::SetProblemsOnly(bool problems_only) {
  // A reset costs the view its selection, so setting the same value again does nothing.
  if (problems_only == problems_only_) return;
  beginResetModel();
  problems_only_ = problems_only;
  endResetModel();
}

int PreviewModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children. Without a result
  // there are no rows.
  if (parent.isValid() || !result_) return 0;
  return static_cast<int>(problems_only_ ? result_->problems.size() : result_->outcomes.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

// Needs a result and a row below rowCount(), and checks neither. With problems 1 and 3, row 1
// shows outcome 3 when filtered and outcome 1 otherwise.
std::size_t PreviewModel::OutcomeAt(int row) const {
  const auto at = static_cast<std::size_t>(row);
  return problems_only_ ? result_->problems[at] : at;
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const {
  // Must come before OutcomeAt, which dereferences the result.
  if (!result_ || !index.isValid()) return {};
  // A name or a reason too long for its column shows whole as a tooltip.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::ForegroundRole) return {};
  const std::size_t i = OutcomeAt(index.row());
  const Outcomes& outcomes = result_->outcomes;
  const OutcomeRecord& record = outcomes.Record(i);
  if (role == Qt::ForegroundRole) {
    // Only failures are coloured; skipped entries count as problems too but keep the view's usual
    // colour.
    if (record.kind != OutcomeKind::kFailed) return {};
    return QBrush(QColor(0xA0, 0x00, 0x00));
  }
  switch (index.column()) {
    case kOldName:
      return NameText(outcomes.OldName(i));
    case kNewName:
      // Whether a new name is shown depends on the record and on whether this was a dry run;
      // otherwise the cell and its tooltip are empty.
      return ShowsNewName(record, result_->dry_run) ? NameText(outcomes.NewName(i)) : QString();
    case kStatus:
      return QString::fromStdString(StatusText(record, result_->dry_run));
    default:
      return {};
  }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // An empty variant leaves the view to its defaults for the vertical header and for roles such as
  // font or alignment.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kOldName:
      return QStringLiteral("Název");
    case kNewName:
      return QStringLiteral("Nový název");
    case kStatus:
      return QStringLiteral("Stav");
    default:
      return {};
  }
}

}  // namespace tramsel
