// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows virtual-key code of a key event, which the key handlers test
// (8 Backspace, 37 Left, 39 Right, ...). Windows reports it itself; elsewhere
// it comes from Qt's key.
#pragma once

#include <cstdint>

class QKeyEvent;

namespace tramsel {

inline constexpr std::uint16_t kVkBack = 8;
inline constexpr std::uint16_t kVkLeft = 37;
inline constexpr std::uint16_t kVkRight = 39;

// 0 for a key that has no virtual-key code of its own.
std::uint16_t VirtualKeyCode(const QKeyEvent& event);

}  // namespace tramsel
