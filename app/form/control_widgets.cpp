// SPDX-License-Identifier: GPL-3.0-or-later
#include "control_widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <type_traits>
#include <variant>

#include "form_widgets.h"
#include "qt_text.h"

namespace tramsel {

namespace {

// The kind of widget that holds a value of this type.
template <typename Value>
using WidgetOf =
    std::conditional_t<std::is_same_v<Value, Text>, QLineEdit,
                       std::conditional_t<std::is_same_v<Value, int>, RadioGroup, QCheckBox>>;

// The type of the ControlValues field that a member pointer names. `.*` on an lvalue yields a
// reference, and remove_cvref_t takes it off: left as `Text&` or `int&`, the type would match
// neither case of WidgetOf and every control would count as a QCheckBox.
template <typename Member>
using ValueOf =
    std::remove_cvref_t<decltype(std::declval<ControlValues&>().*std::declval<Member>())>;

void ReadInto(const QLineEdit& edit, Text& value) { value = FromQString(edit.text()); }
void ReadInto(const RadioGroup& group, int& value) { value = group.ItemIndex(); }
void ReadInto(const QCheckBox& box, bool& value) { value = box.isChecked(); }

void WriteFrom(QLineEdit& edit, const Text& value) {
  // Compared as Text, the form that Read returns, so values that were read and are written back
  // unchanged leave the field alone.
  if (FromQString(edit.text()) != value) edit.setText(ToQString(value));
}
void WriteFrom(RadioGroup& group, int value) {
  // An index without a button, such as -1, gets past this test but is ignored by SetItemIndex: the
  // selected button stays.
  if (group.ItemIndex() != value) group.SetItemIndex(value);
}
// Needs no comparison: setChecked with the state the box already has does nothing and sends no
// toggled.
void WriteFrom(QCheckBox& box, bool value) { box.setChecked(value); }

void Connect(QLineEdit* edit, QObject* context, const std::function<void()>& changed) {
  QObject::connect(edit, &QLineEdit::textChanged, context, changed);
}
void Connect(RadioGroup* group, QObject* context, const std::function<void()>& changed) {
  for (QRadioButton* button : group->Buttons()) {
    // Moving the selection from one button to another toggles both, so `changed` runs twice for
    // one move and must bear being repeated. Buttons added to the group later are not connected.
    QObject::connect(button, &QRadioButton::toggled, context, changed);
  }
}
void Connect(QCheckBox* box, QObject* context, const std::function<void()>& changed) {
  QObject::connect(box, &QCheckBox::toggled, context, changed);
}

// Calls `use` with the control's member and its widget, cast to its kind.
template <typename Use>
void WithWidget(const Control& control, QWidget* widget, Use use) {
  // The alternative held by control.member decides the widget's type at compile time. The
  // static_cast relies on the constructor, which looked the widget up with the same WidgetOf type.
  std::visit(
      [widget, &use](auto member) {
        use(member, static_cast<WidgetOf<ValueOf<decltype(member)>>*>(widget));
      },
      control.member);
}

}  // namespace

ControlWidgets::ControlWidgets(const QWidget& form) {
  for (const Control& control : kControls) {
    const QString name =
        QString::fromUtf8(control.name.data(), static_cast<qsizetype>(control.name.size()));
    QWidget* widget = nullptr;
    // findChild tests the name and the type, so a widget with the right name but of another kind
    // also ends in the qFatal below. That is what makes the unchecked cast in WithWidget valid.
    std::visit(
        [&](auto member) { widget = form.findChild<WidgetOf<ValueOf<decltype(member)>>*>(name); },
        control.member);
    // The layout and the table disagree: nothing the window does would be right.
    if (widget == nullptr) qFatal("The form has no widget %s", qUtf8Printable(name));
    // Both pointers are borrowed: the table's row and the form's widget must outlive this object.
    widgets_.push_back({&control, widget});
  }
}

ControlValues ControlWidgets::Read() const {
  ControlValues values;
  for (const Widget& entry : widgets_) {
    WithWidget(*entry.control, entry.widget,
               [&values](auto member, auto* widget) { ReadInto(*widget, values.*member); });
  }
  return values;
}

// The controls are written one after another, and a field that changes sends its signal at once. A
// handler connected through OnChange can therefore run while later controls still hold their old
// values.
void ControlWidgets::Write(const ControlValues& values) const {
  for (const Widget& entry : widgets_) {
    WithWidget(*entry.control, entry.widget,
               [&values](auto member, auto* widget) { WriteFrom(*widget, values.*member); });
  }
}

void ControlWidgets::OnChange(QObject* context, const std::function<void()>& changed) const {
  for (const Widget& entry : widgets_) {
    WithWidget(*entry.control, entry.widget,
               [&](auto /*member*/, auto* widget) { Connect(widget, context, changed); });
  }
}

}  // namespace tramsel
