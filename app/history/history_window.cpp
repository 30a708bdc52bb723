// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_window.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "rename/file_list.h"
#include "texts/command_text.h"
#include "texts/history_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"

namespace tramsel {

namespace {

QString LineOf(const JournalEntry& entry) { return QString::fromStdString(HistoryLine(entry)); }

}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent)
    : QDialog(parent),
      problem_(new QLabel(this)),
      passes_(new QListWidget(this)),
      undo_(new QPushButton(QStringLiteral("Vrátit"), this)),
      details_button_(new QPushButton(QStringLiteral("Podrobnosti"), this)),
      details_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("HistoryWindow"));
  setWindowTitle(QStringLiteral("Historie přejmenování"));
  resize(800, 380);

  problem_->setObjectName(QStringLiteral("Problem"));
  problem_->setWordWrap(true);
  problem_->hide();
  // The lines line up as in a terminal.
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  passes_->setObjectName(QStringLiteral("Passes"));
  passes_->setFont(fixed);
  passes_->setAccessibleName(QStringLiteral("Průchody"));
  details_->setObjectName(QStringLiteral("Details"));
  details_->setFont(fixed);
  details_->setReadOnly(true);
  details_->setLineWrapMode(QPlainTextEdit::NoWrap);
  details_->setAccessibleName(QStringLiteral("Odmítnutá a neúspěšná přejmenování"));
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

  connect(passes_, &QListWidget::currentRowChanged, this, &HistoryWindow::SelectionChanged);
  connect(undo_, &QPushButton::clicked, this, [this] {
    if (const JournalEntry* entry = SelectedEntry()) {
      Q_EMIT UndoRequested(QString::fromStdString(entry->header.id));
    }
  });
  connect(details_button_, &QPushButton::toggled, this, [this](bool on) {
    details_->setVisible(on);
    ShowDetails();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void HistoryWindow::ShowHistory(const FileList& list) {
  passes_->clear();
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
  for (const JournalEntry* entry : history_.entries) passes_->addItem(LineOf(*entry));
  if (!history_.entries.empty()) passes_->setCurrentRow(0);
  SelectionChanged();
  passes_->setFocus();
}

const JournalEntry* HistoryWindow::SelectedEntry() const {
  const int row = passes_->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= history_.entries.size()) return nullptr;
  return history_.entries[static_cast<std::size_t>(row)];
}

void HistoryWindow::SelectionChanged() {
  const JournalEntry* entry = SelectedEntry();
  undo_->setEnabled(entry != nullptr && !entry->undone && entry->planned > 0);
  details_button_->setEnabled(entry != nullptr);
  ShowDetails();
}

void HistoryWindow::ShowDetails() {
  if (!details_->isVisible()) return;
  const JournalEntry* entry = SelectedEntry();
  if (entry == nullptr) {
    details_->clear();
    return;
  }
  Journal journal;
  JournalProblem defect;
  std::string text;
  if (Journal::Read(entry->path, journal, defect) != JournalDefect::kNone) {
    text = Sentence(ProblemText(defect));
  } else {
    const std::vector<Outcome> failures = journal.Failures();
    if (failures.empty()) {
      text = entry->finished ? "Žádné přejmenování nebylo odmítnuto ani neselhalo."
                             : "Průchod nedoběhl do konce: co se nepovedlo, záznam neuvádí.";
    }
    for (const Outcome& failure : failures) AppendOutcomeLine(failure, false, text);
  }
  details_->setPlainText(QString::fromStdString(text));
}

}  // namespace tramsel
