// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout is fixed, 342 x 630 logical pixels. At a screen
// scaling that leaves fewer logical pixels than that (150 % on a 1280 x 800
// screen), start-up lowers Qt's scale until the window, its frame
// included, fits the screen's free area.
#pragma once

#include <QSize>

namespace tramsel {

// What a window manager's frame and caption add, at most, in logical pixels.
inline constexpr QSize kFrameAllowance{16, 48};

// The factor, at most 1, by which the scale must shrink so that `outer`
// fits into `available`; both in the same logical pixels.
double FittingScale(QSize outer, QSize available);

// Of the primary screen, for a window of `client` size; 1 without a screen.
double ScaleToFit(QSize client);

}  // namespace tramsel
