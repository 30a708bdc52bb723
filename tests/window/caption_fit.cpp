// SPDX-License-Identifier: GPL-3.0-or-later
#include "caption_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QWidget>

namespace tramsel::testing {

namespace {

// Measures the captions under a window against the space they have and returns one line of text
// for each misfit. CaptionsThatDoNotFit walks the descendants and hands each label, button or
// header to its own check, while group titles are measured in the loop itself. The checks share no
// state beyond the problems list, to which they append. Labels, buttons and headers are tested
// with isVisibleTo against their window, so the result does not depend on the window being shown,
// only on the widget or a parent below it being hidden. Sizes are read as they stand, so geometry
// must be settled before the call.
QString CaptionOf(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  return {};
}

// "Button1 "Přepiš názvy"", or the class and caption of a widget without a name.
QString NameOf(const QWidget& widget) {
  const QString name = widget.objectName();
  return QStringLiteral("%1 \"%2\"")
      .arg(name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name,
           CaptionOf(widget));
}

int TextWidth(const QWidget& widget, const QString& text) {
  return QFontMetrics(widget.font()).horizontalAdvance(text);
}

// What a label's rectangle covers of the siblings that are shown with it.
void CheckLabel(const QLabel& label, QStringList& problems) {
  if (label.text().isEmpty() || !label.isVisibleTo(label.window())) return;
  const QString name = NameOf(label);
  // A wrapping label may break its text over several lines, so its hint says little about the
  // width it needs; only single-line labels are compared.
  if (!label.wordWrap() && label.sizeHint().width() > label.width()) {
    problems << QStringLiteral("%1 needs %2 px, has %3")
                    .arg(name)
                    .arg(label.sizeHint().width())
                    .arg(label.width());
  }
  const QWidget* parent = label.parentWidget();
  if (parent == nullptr || parent->layout() != nullptr) return;  // a layout places it
  // Both rectangles are in the parent's coordinates, so they compare directly, as do the siblings'
  // geometries below.
  if (!parent->contentsRect().contains(label.geometry())) {
    problems << QStringLiteral("%1 leaves its parent").arg(name);
  }
  for (const QObject* child : parent->children()) {
    const auto* other = qobject_cast<const QWidget*>(child);
    // children() also holds objects that are not widgets, for which the cast gives null. A child
    // that is a window has its geometry in screen coordinates, which cannot be compared with the
    // label's.
    if (other == nullptr || other == &label || other->isWindow() ||
        !other->isVisibleTo(label.window())) {
      continue;
    }
    // Separators (a line along their top) and group boxes lie under the
    // controls beside them by design.
    if (other->inherits("tramsel::Bevel") || qobject_cast<const QGroupBox*>(other) != nullptr) {
      continue;
    }
    // Rectangles that only touch do not intersect: a label at x 0 and 50 px wide covers 0 to 49,
    // so a neighbour at x 50 passes. Two labels that overlap are reported twice, once from each
    // side.
    if (label.geometry().intersects(other->geometry())) {
      problems << QStringLiteral("%1 runs into %2").arg(name, NameOf(*other));
    }
  }
}

void CheckButton(const QAbstractButton& button, QStringList& problems) {
  if (button.text().isEmpty() || !button.isVisibleTo(button.window())) return;
  const QString name = NameOf(button);
  if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = push->text();
    // The style works out the room for the text from the option, so initFrom must have copied the
    // button's rectangle and state first.
    const int room =
        push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
    if (TextWidth(button, button.text()) > room) {
      problems << QStringLiteral("%1 needs %2 px, has %3")
                      .arg(name)
                      .arg(TextWidth(button, button.text()))
                      .arg(room);
    }
    // A push button is judged by its text alone; its size hint also holds the style's padding, so
    // the comparison below would report buttons whose text still fits.
    return;
  }
  if (button.sizeHint().width() > button.width()) {
    problems << QStringLiteral("%1 needs %2 px, has %3")
                    .arg(name)
                    .arg(button.sizeHint().width())
                    .arg(button.width());
  }
}

void CheckHeader(const QHeaderView& header, QStringList& problems) {
  if (header.model() == nullptr || !header.isVisibleTo(header.window())) return;
  // The index is a logical one, which headerData, isSectionHidden and sectionSize all expect, so
  // sections the user has moved are still matched to their own text.
  for (int section = 0; section < header.count(); ++section) {
    const QString text = header.model()->headerData(section, header.orientation()).toString();
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int needed = TextWidth(header, text) + 2 * margin;
    // A hidden section has size 0 and would otherwise be reported for its text. With a margin of 4
    // and a text of 50 px, 58 are needed: a section of 57 is reported, one of 58 is not.
    if (!header.isSectionHidden(section) && header.sectionSize(section) < needed) {
      problems << QStringLiteral("header \"%1\" needs %2 px, has %3")
                      .arg(text)
                      .arg(needed)
                      .arg(header.sectionSize(section));
    }
  }
}

}  // namespace

QStringList CaptionsThatDoNotFit(const QWidget& window) {
  QStringList problems;
  for (const QWidget* widget : window.findChildren<const QWidget*>()) {
    if (widget->font().letterSpacing() < 0) {
      problems << QStringLiteral("%1 has its letters moved together").arg(widget->objectName());
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) CheckLabel(*label, problems);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      CheckButton(*button, problems);
    }
    if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
      CheckHeader(*header, problems);
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
      // A title 100 px wide needs 116, so a group 115 px wide is reported and one of 116 passes.
      const int needed = TextWidth(*group, group->title()) + 16;
      if (!group->title().isEmpty() && needed > group->width()) {
        problems << QStringLiteral("group \"%1\" needs %2 px").arg(group->title()).arg(needed);
      }
    }
  }
  return problems;
}

}  // namespace tramsel::testing
