// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/control_table.h"

#include <cstdint>
#include <type_traits>

namespace tramsel {

// Reaches one field of ControlValues through its row in kControls, for code that holds only a
// control's name or option. The lookups return a pointer into the table, or null. The other
// functions visit control.member, a variant of member pointers, so the field's type chooses the
// branch: Text as it is, int in decimal, the rest as 0 or 1.
const Control* FindControl(std::string_view name) {
  for (const Control& control : kControls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

const Control* ControlOfOption(std::string_view option) {
  for (const Control& control : kControls) {
    if (control.option == option) return &control;
  }
  return nullptr;
}

Text ValueText(const Control& control, const ControlValues& values) {
  return std::visit(
      [&values](auto member) -> Text {
        const auto& value = values.*member;
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, Text>) {
          return value;
        } else if constexpr (std::is_same_v<Value, int>) {
          return NumberToText(value);
        } else {
          return AsciiText(value ? "1" : "0");
        }
      },
      control.member);
}

bool SetValueText(const Control& control, ControlValues& values, const Text& text) {
  return std::visit(
      [&values, &text](auto member) {
        auto& value = values.*member;
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, Text>) {
          value = text;
        } else if constexpr (std::is_same_v<Value, int>) {
          // Only plain decimal, as ValueText writes it, whatever the number.
          const std::int32_t index = IntOrDefault(text, 0);
          // Refuses 007, since the number is written back without leading zeros; unreadable text
          // becomes 0 and differs from "0". The field is still untouched then.
          if (NumberToText(index) != text) return false;
          value = index;
        } else {
          if (text != U"0" && text != U"1") return false;
          value = text == U"1";
        }
        return true;
      },
      control.member);
}

bool DiffersFromNewWindow(const Control& control, const ControlValues& values) {
  static const ControlValues kNewWindow;
  return std::visit([&values](auto member) { return values.*member != kNewWindow.*member; },
                    control.member);
}

void Empty(const Control& control, ControlValues& values) {
  std::visit(
      [&values](auto member) {
        using Value = std::remove_cvref_t<decltype(values.*member)>;
        // The type's own empty value (no text, 0, false), which need not be what a new window
        // shows.
        values.*member = Value{};
      },
      control.member);
}

}  // namespace tramsel
