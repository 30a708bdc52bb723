// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace tramsel {

double FittingScale(QSize outer, QSize available) {
  if (outer.isEmpty() || available.isEmpty()) return 1;
  const double factor = std::min(static_cast<double>(available.width()) / outer.width(),
                                 static_cast<double>(available.height()) / outer.height());
  if (factor >= 1) return 1;
  // Rounded down: a factor that rounds up could leave a pixel over.
  return std::floor(factor * 100) / 100;
}

double ScaleToFit(QSize client) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1;
  return FittingScale(client + kFrameAllowance, screen->availableGeometry().size());
}

}  // namespace tramsel
