// SPDX-License-Identifier: GPL-3.0-or-later
// The form's widgets of the controls that a rename pass reads, found by the
// object names of the core's table of controls.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "rename/control_table.h"

namespace tramsel {

class ControlWidgets {
 public:
  // Each control's widget among the form's children.
  explicit ControlWidgets(const QWidget& form);

  ControlValues Read() const;
  // Only what differs is written: setText would move the cursor and drop
  // the undo history of a field that keeps its text.
  void Write(const ControlValues& values) const;
  // `changed` runs after every change of any of them, while `context` lives.
  void OnChange(QObject* context, const std::function<void()>& changed) const;

 private:
  struct Widget {
    const Control* control;
    QWidget* widget;
  };
  std::vector<Widget> widgets_;
};

}  // namespace tramsel
