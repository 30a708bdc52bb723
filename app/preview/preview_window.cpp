// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_window.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "rename/file_list.h"
#include "texts/outcome_text.h"
#include "texts/photo_text.h"

namespace tramsel {

PreviewWindow::PreviewWindow(QWidget* form, const FileList& list,
                             std::function<PreviewInput(bool by_date)> read)
    : QWidget(form, Qt::Window),
      form_(form),
      list_(list),
      read_(std::move(read)),
      model_(new PreviewModel(this)),
      table_(new QTableView(this)),
      problems_only_(new QCheckBox(QStringLiteral("jen problémy"), this)),
      by_date_(new QCheckBox(QStringLiteral("Dle vzniku"), this)),
      photos_(new QCheckBox(QStringLiteral("fotografie"), this)),
      warning_(new QLabel(this)),
      taken_order_(new QLabel(this)),
      heading_(new QLabel(this)),
      summary_(new QLabel(this)),
      pause_(new QTimer(this)),
      task_(new AsyncTask(this)) {
  NameControls();
  LayOut();
  Connect();
}

// Object names for the tests and the accessibility tree, and each control's
// text.
void PreviewWindow::NameControls() {
  setObjectName(QStringLiteral("Preview"));
  setWindowTitle(QStringLiteral("Náhled přejmenování"));
  // The typing goes on in the form, and the preview follows it.
  setAttribute(Qt::WA_ShowWithoutActivating);
  problems_only_->setObjectName(QStringLiteral("ProblemsOnly"));
  by_date_->setObjectName(QStringLiteral("ByDate"));
  by_date_->setToolTip(QStringLiteral("Ukáže, co by udělalo tlačítko „Dle vzniku“"));
  photos_->setObjectName(QStringLiteral("Photos"));
  photos_->setToolTip(
      QStringLiteral("„Dle vzniku“ seřadí fotografie dle data pořízení a očísluje je po snímcích"));
  table_->setObjectName(QStringLiteral("Table"));
  summary_->setObjectName(QStringLiteral("Summary"));
  warning_->setObjectName(QStringLiteral("Warning"));
  heading_->setObjectName(QStringLiteral("Heading"));
  warning_->setText(QString::fromStdString(ForbiddenCharactersWarning()));
  warning_->setTextFormat(Qt::PlainText);
  warning_->hide();
  taken_order_->setObjectName(QStringLiteral("TakenOrder"));
  taken_order_->setText(QString::fromStdString(TakenOrderDiffersText()).toHtmlEscaped() +
                        QStringLiteral(" <a href=\"photos\">Zapnout „fotografie“</a>"));
  taken_order_->setTextFormat(Qt::RichText);
  taken_order_->hide();
  summary_->setWordWrap(true);
}

void PreviewWindow::LayOut() {
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->setShowGrid(false);
  // Fixed rows: a million of them cost no measuring.
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->horizontalHeader()->setStretchLastSection(true);
  // Tab leaves the table for the switches, as from any other widget; the
  // arrows walk the cells. Otherwise a keyboard never reaches "Dle vzniku".
  table_->setTabKeyNavigation(false);
  // A column's width reads only the rows on screen: a million rows cost
  // nothing more.
  table_->verticalHeader()->setResizeContentsPrecision(0);
  table_->viewport()->installEventFilter(this);

  auto* choices = new QHBoxLayout;
  choices->addWidget(problems_only_);
  choices->addWidget(by_date_);
  choices->addWidget(photos_);
  choices->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(heading_);
  layout->addWidget(warning_);
  layout->addWidget(taken_order_);
  layout->addWidget(table_, 1);
  layout->addWidget(summary_);
  heading_->hide();
  // Tab goes as the eye does: the switches, then the table.
  setTabOrder(problems_only_, by_date_);
  setTabOrder(by_date_, photos_);
  setTabOrder(photos_, table_);
  resize(kWidth, 630);
}

void PreviewWindow::Connect() {
  pause_->setSingleShot(true);
  pause_->setTimerType(Qt::PreciseTimer);
  connect(pause_, &QTimer::timeout, this, &PreviewWindow::Compute);
  connect(problems_only_, &QCheckBox::toggled, this,
          [this](bool checked) { model_->SetProblemsOnly(checked); });
  connect(by_date_, &QCheckBox::toggled, this, [this] {
    pause_->stop();
    Compute();
  });
  connect(photos_, &QCheckBox::clicked, this, [this](bool on) {
    // The form takes the switch first: the preview reads it from there.
    Q_EMIT PhotosToggled(on);
    if (!by_date_->isChecked()) return;
    pause_->stop();
    Compute();
  });
  connect(taken_order_, &QLabel::linkActivated, photos_, [this] {
    if (!photos_->isChecked()) photos_->click();
  });
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::SetPhotos(bool on) {
  if (photos_->isChecked() == on) return;
  photos_->setChecked(on);
  if (by_date_->isChecked()) Changed();
}

void PreviewWindow::Changed() {
  if (pass_running_) return;
  kept_pass_.reset();
  if (!isVisible()) return;
  pause_->start(Pause());
}

std::chrono::milliseconds PreviewWindow::Pause() const {
  return PreviewPause(last_cost_, list_.Directory(), static_cast<std::size_t>(list_.Count()));
}

void PreviewWindow::PassStarted() {
  pass_running_ = true;
  pause_->stop();
  task_->Drop();
}

void PreviewWindow::PassEnded(Outcomes outcomes, bool by_date) {
  pass_running_ = false;
  pause_->stop();
  task_->Drop();
  if (!isVisible()) {
    kept_pass_ = KeptPass{std::move(outcomes), by_date};
    return;
  }
  ShowPass(std::move(outcomes), by_date);
}

void PreviewWindow::ShowPass(Outcomes outcomes, bool by_date) {
  std::shared_ptr<const PreviewResult> result = PassPreview(std::move(outcomes), by_date);
  // The refused renames first: what the pass did not do.
  const bool any_failed = !result->problems.empty();
  Show(std::move(result));
  if (any_failed) problems_only_->setChecked(true);
}

bool PreviewWindow::Settled() const {
  return model_->Result() != nullptr && !pause_->isActive() && !task_->Busy();
}

void PreviewWindow::Compute() {
  if (pass_running_ || !isVisible()) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point read_start = Clock::now();
  auto input = std::make_shared<PreviewInput>(read_(by_date_->isChecked()));
  const Clock::duration read = Clock::now() - read_start;
  task_->Start([this, input, read, directory = list_.Directory()](
                   const std::atomic<bool>& stop) -> std::function<void()> {
    const Clock::time_point start = Clock::now();
    std::shared_ptr<const PreviewResult> result = ComputePreview(std::move(*input), stop);
    if (!result) return nullptr;
    PreviewCost cost{directory, read + (Clock::now() - start)};
    return [this, result = std::move(result), cost = std::move(cost)]() mutable {
      last_cost_ = std::move(cost);
      Show(result);
    };
  });
}

void PreviewWindow::Show(std::shared_ptr<const PreviewResult> result) {
  // A result that failed has no rows: the table empties rather than show
  // the names of an older one as the current preview.
  const bool failed = !result->error.isEmpty();
  warning_->setVisible(!failed && result->warning);
  heading_->setVisible(!failed && !result->dry_run);
  if (!result->dry_run) {
    heading_->setText(result->by_date ? QStringLiteral("Co udělal poslední přepis „Dle vzniku“:")
                                      : QStringLiteral("Co udělal poslední přepis:"));
  }
  summary_->setText(failed ? result->error : result->summary);
  taken_order_->setVisible(!failed && result->dry_run && result->taken_order_differs);
  const int columns = model_->columnCount();
  model_->SetResult(std::move(result));
  if (model_->columnCount() != columns) ShareColumns();
  Q_EMIT Shown();
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!placed_) {
    placed_ = true;
    PlaceBesideForm();
  }
  pause_->stop();
  if (kept_pass_) {
    KeptPass pass = std::move(*kept_pass_);
    kept_pass_.reset();
    ShowPass(std::move(pass.outcomes), pass.by_date);
    return;
  }
  Compute();
}

// The columns are shared out when the table's width is settled, which on
// the first show comes after the window's own resize. A scroll bar that
// comes or goes (a border moved, a filter) leaves the user's widths alone.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport() && event->type() == QEvent::Resize &&
      table_->maximumViewportSize().width() != shared_width_) {
    ShareColumns();
  }
  return QWidget::eventFilter(watched, event);
}

// The names share two thirds of the width, the status has the rest. In
// photo mode the date, which decides the order, is not the column that gets
// cut: it takes what its rows on screen need while the names keep what
// theirs need, and at least half the width otherwise; the status takes what
// its header or rows need, up to a fifth. The user may move the borders
// afterwards.
void PreviewWindow::ShareColumns() {
  // Hidden, a table measures every row, not those on screen.
  if (!table_->isVisible()) return;
  const int width = table_->viewport()->width();
  int names = width / 3;
  if (model_->columnCount() > PreviewModel::kDate) {
    const auto need = [this](int column) {
      const QAbstractItemView& view = *table_;  // where Qt makes the hint public
      return std::max(table_->horizontalHeader()->sectionSizeHint(column),
                      view.sizeHintForColumn(column));
    };
    const int status = std::min(need(PreviewModel::kStatus), width / 5);
    const int names_need = std::max(need(PreviewModel::kOldName), need(PreviewModel::kNewName));
    const int date =
        std::min(need(PreviewModel::kDate), std::max(width / 2, width - status - 2 * names_need));
    names = (width - date - status) / 2;
    table_->setColumnWidth(PreviewModel::kStatus, status);
  }
  table_->setColumnWidth(PreviewModel::kOldName, names);
  table_->setColumnWidth(PreviewModel::kNewName, names);
  shared_width_ = table_->maximumViewportSize().width();
}

void PreviewWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  pause_->stop();
  task_->Drop();
}

// Right of the form, or left of it where the screen has no room; narrower
// where neither side has room for the whole width.
void PreviewWindow::PlaceBesideForm() {
  const QRect outer = form_->frameGeometry();
  const QScreen* screen = form_->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // The frame around this window, as the form's: the window manager tells
  // only once the window is on the screen.
  const int frame = outer.width() - form_->width();
  const int right = area.right() - outer.right();
  const int left = outer.left() - area.left();
  const int room = std::max(right, left) - frame;
  if (room < width()) resize(std::max(room, kNarrowest), height());
  const int x = right - frame >= width() || right >= left ? outer.right() + 1
                                                          : outer.left() - width() - frame;
  // On the screen in any case, over the form rather than past an edge.
  const int caption = outer.height() - form_->height() - frame / 2;
  if (height() + caption + frame / 2 > area.height()) {
    resize(width(), std::max(area.height() - caption - frame / 2, kNarrowest));
  }
  const QPoint corner(
      std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - width() - frame)),
      std::clamp(outer.top(), area.top(),
                 std::max(area.top(), area.bottom() + 1 - height() - caption - frame / 2)));
  // The client's place, not move(): a window not yet framed has no frame
  // for move() to allow for, and its caption would stand above the form's,
  // past the screen's top edge where the form's is at it.
  const QPoint client = form_->geometry().topLeft() - outer.topLeft();
  setGeometry(QRect(corner + client, size()));
}

}  // namespace tramsel
