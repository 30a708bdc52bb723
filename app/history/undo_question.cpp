// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo_question.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <string>

#include "texts/history_text.h"
#include "texts/outcome_lines.h"
#include "texts/outcome_text.h"
#include "window_undo.h"

namespace tramsel {

QString UndoButtonText() { return QStringLiteral("Vrátit"); }

QString LeftFiles(const std::vector<Outcome>& outcomes, bool dry_run) {
  std::string left;
  for (const Outcome& outcome : outcomes) {
    if (outcome.kind != OutcomeKind::kRenamed) AppendOutcomeLine(outcome, dry_run, left);
  }
  return QString::fromStdString(left);
}

QMessageBox* MakeUndoQuestion(QWidget* parent, const UndoOffer& offer) {
  std::string line;
  AppendHistoryLine(*offer.entry, line);
  if (!line.empty() && line.back() == '\n') line.pop_back();

  const Counts counts = CountOutcomes(offer.dry_run.outcomes);
  const QString left = LeftFiles(offer.dry_run.outcomes, true);
  QString info = QString::fromStdString(line) + QStringLiteral("\n\n") +
                 QStringLiteral("Vrátí se zpět: %1, nelze vrátit: %2, průchod nepřejmenoval: %3.")
                     .arg(counts.renamed)
                     .arg(counts.failed)
                     .arg(counts.skipped);
  if (!left.isEmpty()) info += QStringLiteral(" Co zůstane, jak je, a proč, uvádějí podrobnosti.");

  auto* box =
      new QMessageBox(QMessageBox::Question, QApplication::applicationName(),
                      QStringLiteral("Vrátit zpět tento průchod?"), QMessageBox::NoButton, parent);
  box->setObjectName(QStringLiteral("UndoQuestion"));
  box->setInformativeText(info);
  if (!left.isEmpty()) box->setDetailedText(left);
  QPushButton* undo = box->addButton(UndoButtonText(), QMessageBox::AcceptRole);
  QPushButton* cancel = box->addButton(QStringLiteral("Zrušit"), QMessageBox::RejectRole);
  box->setDefaultButton(undo);
  box->setEscapeButton(cancel);
  return box;
}

bool AskToUndo(QWidget* parent, const UndoOffer& offer) {
  const std::unique_ptr<QMessageBox> box(MakeUndoQuestion(parent, offer));
  box->exec();
  return box->clickedButton() == box->defaultButton();
}

}  // namespace tramsel
