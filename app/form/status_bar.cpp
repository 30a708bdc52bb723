// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_bar.h"

#include <QLabel>
#include <QStatusBar>

namespace tramsel {

namespace {
constexpr int kStatusPanelWidth = 50;
}  // namespace

void SetUpStatusBar(QStatusBar& bar) {
  bar.setSizeGripEnabled(false);
  auto* panel = new QLabel(&bar);
  panel->setObjectName(QStringLiteral("StatusBar1Panel0"));
  panel->setFixedWidth(kStatusPanelWidth);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bar.addWidget(panel);
  // The line whole, where the bar is too narrow for it.
  QObject::connect(&bar, &QStatusBar::messageChanged, &bar, &QWidget::setToolTip);
}

void ShowStatus(QStatusBar& bar, const StatusFacts& facts) {
  bar.showMessage(QString::fromStdString(StatusLine(facts)));
}

}  // namespace tramsel
