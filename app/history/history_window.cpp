// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "history_details_model.h"
#include "rename/file_list.h"
#include "texts/command_text.h"
#include "texts/history_text.h"
#include "texts/history_words.h"
#include "texts/outcome_lines.h"

namespace tramsel {

namespace {

// Cut where the column is too narrow; the tooltip holds it whole.
QTableWidgetItem* Cell(const QString& text) {
  // Without Qt::ItemIsEditable the cell stays read-only whatever edit triggers the table has. The
  // caller hands the item to setItem, which takes ownership.
  auto* item = new QTableWidgetItem(text);
  item->setToolTip(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

void SetUpTable(QTableView& table) {
  table.setSelectionBehavior(QAbstractItemView::SelectRows);
  table.setSelectionMode(QAbstractItemView::SingleSelection);
  table.setEditTriggers(QAbstractItemView::NoEditTriggers);
  table.setWordWrap(false);
  table.setTextElideMode(Qt::ElideRight);
  // Tab leaves the table, as from any other widget; the arrows walk the
  // rows. Otherwise a keyboard never reaches the buttons.
  table.setTabKeyNavigation(false);
  table.verticalHeader()->hide();
  table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // One height for all rows, taken from the font: a 16-pixel font gives 20-pixel rows.
  table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 4);
}

}  // namespace

// Builds both tables and the buttons; the list stays empty until ShowHistory fills it. The widgets
// have this window as parent, directly or through the button box, and Qt deletes them with it. The
// signals are connected here once, so filling the list later already drives the buttons and the
// details.
HistoryWindow::HistoryWindow(QWidget* parent)
    : QDialog(parent),
      problem_(new QLabel(this)),
      passes_(new QTableWidget(0, kColumns, this)),
      undo_(new QPushButton(QStringLiteral("Vrátit"), this)),
      details_button_(new QPushButton(QStringLiteral("Podrobnosti"), this)),
      details_(new QTableView(this)),
      details_model_(new HistoryDetailsModel(this)) {
  setObjectName(QStringLiteral("HistoryWindow"));
  setWindowTitle(QStringLiteral("Historie přejmenování"));
  resize(800, 380);

  problem_->setObjectName(QStringLiteral("Problem"));
  problem_->setWordWrap(true);
  problem_->hide();
  passes_->setObjectName(QStringLiteral("Passes"));
  passes_->setAccessibleName(QStringLiteral("Přepisy"));
  passes_->setHorizontalHeaderLabels({QStringLiteral("Kdy"), QStringLiteral("Co"),
                                      QStringLiteral("Přejmenováno"), QStringLiteral("Stav")});
  SetUpTable(*passes_);
  QHeaderView* header = passes_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  // After the call for all columns, which would otherwise set this one back to Interactive. The
  // description takes the width the others leave.
  header->setSectionResizeMode(kWhat, QHeaderView::Stretch);
  details_->setObjectName(QStringLiteral("Details"));
  details_->setModel(details_model_);
  details_->setAccessibleName(QStringLiteral("Přejmenování vybraného přepisu"));
  SetUpTable(*details_);
  details_->horizontalHeader()->setStretchLastSection(true);
  details_->hide();

  undo_->setObjectName(QStringLiteral("Vratit"));
  details_button_->setObjectName(QStringLiteral("Podrobnosti"));
  details_button_->setCheckable(true);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(undo_, QDialogButtonBox::ActionRole);
  buttons->addButton(details_button_, QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QStringLiteral("Zavřít"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("Zavrit"));
  // Enter in the list starts no undo.
  for (QPushButton* button : {undo_, details_button_, close}) button->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(problem_);
  layout->addWidget(passes_, 3);
  layout->addWidget(details_, 2);
  layout->addWidget(buttons);
  // Tab goes as the eye does: the passes, their details, the buttons.
  setTabOrder(passes_, details_);
  setTabOrder(details_, undo_);
  setTabOrder(undo_, details_button_);
  setTabOrder(details_button_, close);

  connect(passes_, &QTableWidget::currentCellChanged, this, &HistoryWindow::SelectionChanged);
  connect(undo_, &QPushButton::clicked, this, [this] {
    // The id is copied into the signal's argument, so a receiver that calls ShowHistory, which
    // replaces the entries, still holds a valid one.
    if (const JournalEntry* entry = SelectedEntry()) {
      Q_EMIT UndoRequested(QString::fromStdString(entry->header.id));
    }
  });
  connect(details_button_, &QPushButton::toggled, this, [this](bool on) {
    // Shown first, because ShowDetails tests isVisible: the other way round it would find the
    // table hidden and clear it.
    details_->setVisible(on);
    ShowDetails();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// An undo is named by the time of the pass it took back.
QString HistoryWindow::DescriptionOf(const JournalEntry& entry) const {
  std::string undone;
  for (const JournalEntry* other : history_.entries) {
    // The second test keeps an entry that undoes nothing from matching an entry with an empty id.
    // When the pass taken back is not among the entries, the time stays empty and PassDescription
    // gets that.
    if (other->header.id == entry.header.undoes && !entry.header.undoes.empty()) {
      undone = "z " + LocalTimeText(other->header.time);
    }
  }
  return QString::fromStdString(PassDescription(entry.header, undone));
}

void HistoryWindow::ShowHistory(const FileList& list) {
  // Emptied while history_ still holds the old entries, so no old row or selection is looked up
  // among the new ones.
  passes_->setRowCount(0);
  history_ = ReadFolderHistory(list);
  std::string problem;
  if (history_.blocked.problem != CommandProblem::kNone) {
    problem = Sentence(BlockText(history_.blocked, list.Directory(), Voice::kWindow));
  } else if (history_.entries.empty()) {
    problem = NoHistoryText(list.Directory());
  }
  // Journals that cannot be trusted are named, and left alone.
  for (const JournalProblem& defect : history_.shelf.problems) {
    problem += (problem.empty() ? "" : "\n") + Sentence(ProblemText(defect));
  }
  problem_->setText(QString::fromStdString(problem));
  problem_->setVisible(!problem.empty());
  passes_->setRowCount(static_cast<int>(history_.entries.size()));
  for (int row = 0; row < passes_->rowCount(); ++row) {
    // Row n shows entries[n]; SelectedEntry relies on this, so the rows must not be sorted or
    // filtered on their own.
    const JournalEntry& entry = *history_.entries[static_cast<std::size_t>(row)];
    passes_->setItem(row, kWhen, Cell(QString::fromStdString(LocalTimeText(entry.header.time))));
    passes_->setItem(row, kWhat, Cell(DescriptionOf(entry)));
    passes_->setItem(row, kRenamed, Cell(QString::fromStdString(RenamedCount(entry))));
    passes_->setItem(row, kState, Cell(QString::fromStdString(PassState(entry))));
  }
  // Wide enough for the cells' margins too, which the style decides.
  for (int column : {kWhen, kRenamed, kState}) passes_->resizeColumnToContents(column);
  if (!history_.entries.empty()) passes_->setCurrentCell(0, kWhen);
  // setCurrentCell can signal this only when there is a row to select; the direct call sets the
  // buttons for an empty list too.
  SelectionChanged();
  passes_->setFocus();
}

// The pointer comes from history_ and must not be kept over the next ShowHistory. With nothing
// selected currentRow is -1, which is tested before the cast would turn it into a huge index.
const JournalEntry* HistoryWindow::SelectedEntry() const {
  const int row = passes_->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= history_.entries.size()) return nullptr;
  return history_.entries[static_cast<std::size_t>(row)];
}

void HistoryWindow::SelectionChanged() {
  const JournalEntry* entry = SelectedEntry();
  // A pass already undone, or one whose planned count is 0, keeps its row but offers no undo.
  undo_->setEnabled(entry != nullptr && !entry->undone && entry->planned > 0);
  // Taking back an undo puts its pass's names back.
  const bool redo = entry != nullptr && entry->header.command == JournalCommand::kUndo;
  undo_->setText(redo ? QStringLiteral("Znovu provést") : QStringLiteral("Vrátit"));
  details_button_->setEnabled(entry != nullptr);
  ShowDetails();
}

void HistoryWindow::ShowDetails() {
  const JournalEntry* entry = SelectedEntry();
  // Dropping the journal here frees it and leaves the table without rows; it is read again when
  // the details are next shown.
  if (!details_->isVisible() || entry == nullptr) {
    details_model_->SetJournal(nullptr);
    return;
  }
  auto journal = std::make_unique<Journal>();
  JournalProblem defect;
  // Read into a local journal first: on failure the model gets none, and half-read renames are not
  // shown.
  if (ReadPassDetails(*entry, *journal, defect) != JournalDefect::kNone) {
    details_model_->SetJournal(nullptr);
    problem_->setText(QString::fromStdString(Sentence(ProblemText(defect))));
    problem_->show();
    return;
  }
  details_model_->SetJournal(std::move(journal));
  // Measured only once the model holds the new rows. The state column needs no width, since the
  // last section stretches.
  details_->resizeColumnToContents(HistoryDetailsModel::kOldName);
  details_->resizeColumnToContents(HistoryDetailsModel::kNewName);
}

}  // namespace tramsel
