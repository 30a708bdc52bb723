// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo_question.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <string>

#include "texts/command_text.h"
#include "texts/history_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"

namespace tramsel {

// Builds and asks the question that precedes an undo. MakeUndoQuestion puts the pass's history
// line and a summary of the foreseen outcomes in the box, with LeftFiles as the detailed text;
// AskToUndo runs that box modally and turns the clicked button into yes or no. The button's
// caption comes from UndoButtonText alone.
QString UndoButtonText() { return QStringLiteral("Vrátit"); }

QString LeftFiles(const std::vector<Outcome>& outcomes, bool dry_run) {
  std::string left;
  for (const Outcome& outcome : outcomes) {
    if (outcome.kind == OutcomeKind::kRenamed) continue;
    AppendOutcomeLine(outcome, dry_run, left);
    left += '\n';
  }
  return QString::fromStdString(left);
}

QMessageBox* MakeUndoQuestion(QWidget* parent, const JournalEntry& pass, const Outcomes& foreseen) {
  const QString left = LeftFiles(foreseen, true);
  const QString info = QString::fromStdString(HistoryLine(pass)) + QStringLiteral("\n\n") +
                       QString::fromStdString(UndoQuestionText(foreseen));
  auto* box =
      new QMessageBox(QMessageBox::Question, QApplication::applicationName(),
                      QStringLiteral("Vrátit zpět tento průchod?"), QMessageBox::NoButton, parent);
  box->setObjectName(QStringLiteral("UndoQuestion"));
  box->setInformativeText(info);
  // Without files left behind the box has no details button.
  if (!left.isEmpty()) box->setDetailedText(left);
  QPushButton* undo = box->addButton(UndoButtonText(), QMessageBox::AcceptRole);
  QPushButton* cancel = box->addButton(QStringLiteral("Zrušit"), QMessageBox::RejectRole);
  box->setDefaultButton(undo);
  box->setEscapeButton(cancel);
  return box;
}

bool AskToUndo(QWidget* parent, const JournalEntry& pass, const Outcomes& foreseen) {
  // Deleted on return rather than living on with its parent.
  const std::unique_ptr<QMessageBox> box(MakeUndoQuestion(parent, pass, foreseen));
  box->exec();
  // Only the undo button was made the default, so Cancel, Esc or closing the box gives false.
  return box->clickedButton() == box->defaultButton();
}

}  // namespace tramsel
