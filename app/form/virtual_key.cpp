// SPDX-License-Identifier: GPL-3.0-or-later
#include "virtual_key.h"

#include <QKeyEvent>

namespace tramsel {
namespace {

// Turns a key event into one 16-bit code: on Windows the native code when there is one, otherwise
// a code worked out from Qt's key. Digits, letters and function keys are computed; the rest are
// looked up in a table, and a key found nowhere gives 0.
struct KeyCode {
  int key;
  std::uint16_t code;
};

// Keys may share a code, as Return and Enter do with 13, so the table cannot be read backwards.
constexpr KeyCode kCodes[] = {
    {Qt::Key_Backspace, 8},     {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},        {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},        {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},        {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},       {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},     {Qt::Key_End, 35},         {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},         {Qt::Key_Up, 38},          {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},         {Qt::Key_Print, 44},       {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},       {Qt::Key_Meta, 91},        {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},     {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186},
    {Qt::Key_Equal, 187},       {Qt::Key_Comma, 188},      {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},      {Qt::Key_Slash, 191},      {Qt::Key_QuoteLeft, 192},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},  {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222},
};

}  // namespace

std::uint16_t VirtualKeyCode(const QKeyEvent& event) {
#ifdef Q_OS_WIN
  // A zero native code falls through to the mapping by Qt's key.
  if (event.nativeVirtualKey() != 0) return static_cast<std::uint16_t>(event.nativeVirtualKey());
#endif
  const int key = event.key();
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
    return static_cast<std::uint16_t>(key);  // the codes of digits and letters are ASCII
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    // Qt numbers F1 to F24 in a row: F5 is 112 + 4 = 116, F24 is 135.
    return static_cast<std::uint16_t>(112 + (key - Qt::Key_F1));
  }
  for (const KeyCode& entry : kCodes) {
    if (entry.key == key) return entry.code;
  }
  return 0;
}

}  // namespace tramsel
