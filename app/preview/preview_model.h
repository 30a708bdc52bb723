// SPDX-License-Identifier: GPL-3.0-or-later
// What the preview shows: the outcomes of a dry run, made by the core's
// rename pass or rename by date over a simulated directory as
// `tramsel-cli --dry-run` makes them, or the outcomes of a pass that ran.
// The table's rows are made when they are shown, so a million entries cost
// the outcomes and nothing per row.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "rename/controls.h"
#include "rename/file_system.h"
#include "rename/native_names.h"
#include "rename/outcome.h"
#include "rename/photo_date.h"
#include "rename/text.h"

namespace tramsel {

class FileList;

// What a dry run needs, taken on the user-interface thread.
struct PreviewInput {
  NativeNames names;  // shared with the list, not copied
  std::unique_ptr<SimulatedFileSystem> files;
  ControlValues controls;
  Text NameS;
  bool by_date = false;
  bool photos = false;   // by date in photo mode
  NativeNames unlisted;  // the directory's names the mask leaves out, for sidecars
  Text own_exe_name;

  static PreviewInput Of(const FileList& list, const ControlValues& controls, const Text& NameS,
                         bool by_date, bool photos = false);
};

struct PreviewResult {
  Outcomes outcomes;
  bool dry_run = true;  // false: what a pass did
  bool by_date = false;
  bool warning = false;  // the pass would show its warning panel
  // Entries that are not renamed although the command is meant to rename
  // them: conflicts, failures, the own executable.
  std::vector<std::uint32_t> problems;
  // A rename by date in photo mode: one detail per outcome; off: whether
  // photo mode would number the listed files otherwise.
  std::vector<PhotoDetail> photos;
  bool taken_order_differs = false;
  QString summary;  // the line of counts, as the CLI closes its report
  QString error;    // why there is no result (memory ran out)
};

// Null when `stop` ended it early.
std::shared_ptr<const PreviewResult> ComputePreview(PreviewInput input,
                                                    const std::atomic<bool>& stop);
// What a pass or a rename by date did, for the same table.
std::shared_ptr<const PreviewResult> PassPreview(Outcomes outcomes, bool by_date);

class PreviewModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // kDate: in photo mode only, each file's date, its source and its shot.
  enum Column { kOldName, kNewName, kStatus, kDate, kColumns };

  explicit PreviewModel(QObject* parent = nullptr);

  void SetResult(std::shared_ptr<const PreviewResult> result);
  const PreviewResult* Result() const { return result_.get(); }
  void SetProblemsOnly(bool problems_only);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  // The outcome that row shows.
  std::size_t OutcomeAt(int row) const;

  std::shared_ptr<const PreviewResult> result_;
  bool problems_only_ = false;
};

}  // namespace tramsel
