// SPDX-License-Identifier: GPL-3.0-or-later
// "Náhled přejmenování": what "Přepiš názvy" (or, switched, "Dle vzniku")
// would do with the fields as they stand, brought up to date a short pause
// after the last change, computed off the user-interface thread. After a
// pass it shows what the pass did. It never renames.
#pragma once

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "async_task.h"
#include "preview_model.h"
#include "preview_pause.h"

class QCheckBox;
class QLabel;
class QTableView;
class QTimer;

namespace tramsel {

class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 560;
  // Beside a window at a screen's edge, not narrower than this.
  static constexpr int kNarrowest = 320;

  // `read` takes the input of a dry run from the form, with the switch's
  // choice; `list` is the form's list. The window is a window of its own
  // beside `form`.
  PreviewWindow(QWidget* form, const FileList& list,
                std::function<PreviewInput(bool by_date)> read);
  ~PreviewWindow() override;

  // A field, the case, the check box, the mask or the list changed.
  void Changed();
  // A pass begins: nothing is computed until PassEnded.
  void PassStarted();
  // Shows what the pass did, until the next change; while the window is
  // hidden, when it is next shown (F5 after a pass shows why a file kept
  // its name).
  void PassEnded(Outcomes outcomes, bool by_date);

  // The switch "fotografie", as the form holds it.
  void SetPhotos(bool on);

  const PreviewModel& Model() const { return *model_; }
  // A result is shown and nothing newer is waiting or computed.
  bool Settled() const;
  // How long a change made now waits before the preview computes.
  std::chrono::milliseconds Pause() const;

 Q_SIGNALS:
  // A new result is shown.
  void Shown();
  // The user switched "fotografie" here.
  void PhotosToggled(bool on);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NameControls();
  void LayOut();
  void Connect();
  void Compute();
  void Show(std::shared_ptr<const PreviewResult> result);
  void ShowPass(Outcomes outcomes, bool by_date);
  void PlaceBesideForm();
  void ShareColumns();

  QWidget* form_;
  const FileList& list_;
  std::function<PreviewInput(bool by_date)> read_;
  PreviewModel* model_;
  QTableView* table_;
  QCheckBox* problems_only_;
  QCheckBox* by_date_;
  QCheckBox* photos_;
  QLabel* warning_;
  QLabel* taken_order_;  // photo mode would number otherwise: offers the switch
  QLabel* heading_;
  QLabel* summary_;
  QTimer* pause_;
  AsyncTask* task_;
  std::optional<PreviewCost> last_cost_;
  bool placed_ = false;
  int shared_width_ = -1;  // the table's width, scroll bars aside, when last shared
  bool pass_running_ = false;
  struct KeptPass {
    Outcomes outcomes;
    bool by_date = false;
  };
  std::optional<KeptPass> kept_pass_;
};

}  // namespace tramsel
