// SPDX-License-Identifier: GPL-3.0-or-later
// StatusBar1: the form's one panel, 50 pixels wide, that stays empty; over
// it, after a command, one line of what the command did, until the next
// command clears it (QStatusBar::clearMessage).
#pragma once

#include "texts/status_text.h"

class QStatusBar;

namespace tramsel {

void SetUpStatusBar(QStatusBar& bar);
void ShowStatus(QStatusBar& bar, const StatusFacts& facts);

}  // namespace tramsel
