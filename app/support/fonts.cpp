// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <array>
#include <optional>

namespace tramsel {

namespace {

constexpr qreal kFormPoints = 8;
// Smaller than this no caption is worth drawing.
constexpr int kSmallestPixels = 7;

#ifdef Q_OS_WIN
// The family the system draws for `font`, compared without letter case.
bool SystemHas(const QFont& font) {
  return QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) == 0;
}

// The form's widest fixed label, "V názvu souboru nesmí být žádný", is
// 159 pixels in "MS Sans Serif" at 8 points and 96 dots per inch; a face
// that needs more pushes its captions into their neighbours.
constexpr int kFormWidth = 159;

int WidthOfTheWidestLabel(const QFont& font) {
  return QFontMetrics(font).horizontalAdvance(QStringLiteral("V názvu souboru nesmí být žádný"));
}
#endif

}  // namespace

QFont FormFont() {
  // The layout's fixed places need the widths of "MS Sans Serif", which only
  // Windows has; DejaVu Sans Condensed comes within a few pixels of them.
  static const bool substituted = [] {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QStringLiteral("DejaVu Sans Condensed"));
    return true;
  }();
  Q_UNUSED(substituted);
  QFont form(QStringLiteral("MS Sans Serif"));
  form.setPointSizeF(kFormPoints);
#ifdef Q_OS_WIN
  // Qt may not draw the bitmap face at all, or only at a larger size than
  // asked for (Wine's is 13 pixels high at 8 points): then the TrueType
  // face that draws like the form, else the narrowest of them, whose
  // captions FitCaptions makes fit.
  if (SystemHas(form) && WidthOfTheWidestLabel(form) <= kFormWidth) return form;
  constexpr std::array<const char*, 3> kTrueTypeFaces = {"Microsoft Sans Serif", "Tahoma", "Arial"};
  std::optional<QFont> narrowest;
  int narrowest_width = 0;
  for (const char* face : kTrueTypeFaces) {
    QFont font(QString::fromLatin1(face));
    font.setPointSizeF(kFormPoints);
    // Drawn through DirectWrite: GDI's hinting of Wine's Tahoma loses whole
    // strokes of small Czech letters, and a caption made to fit is small.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    if (!SystemHas(font)) continue;
    const int width = WidthOfTheWidestLabel(font);
    if (width <= kFormWidth) return font;
    if (!narrowest || width < narrowest_width) {
      narrowest = font;
      narrowest_width = width;
    }
  }
  if (narrowest) return *narrowest;
#endif
  return form;
}

namespace {

// The room a label's text may take: up to the next visible sibling whose
// rows it shares, or the parent's edge.
int RoomOf(const QLabel& label) {
  const QWidget* parent = label.parentWidget();
  int right = parent->contentsRect().right() + 1;
  const QRect place = label.geometry();
  for (const QObject* child : parent->children()) {
    const auto* other = qobject_cast<const QWidget*>(child);
    if (other == nullptr || other == &label || other->isWindow() || !other->isVisibleTo(parent)) {
      continue;
    }
    const QRect there = other->geometry();
    const bool same_rows = there.top() < place.bottom() && there.bottom() > place.top();
    if (same_rows && there.left() > place.left() && there.left() < right) right = there.left();
  }
  return right - place.left();
}

QString CaptionOf(const QWidget& widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) return group->title();
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  return {};
}

// Whether the caption fits in `font`, which the widget then has.
bool Fits(QWidget& widget) {
  const int text = QFontMetrics(widget.font()).horizontalAdvance(CaptionOf(widget));
  if (auto* label = qobject_cast<QLabel*>(&widget)) {
    return label->wordWrap() || label->sizeHint().width() <= RoomOf(*label);
  }
  if (auto* button = qobject_cast<QPushButton*>(&widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect inside =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return text <= inside.width();
  }
  if (qobject_cast<QCheckBox*>(&widget) != nullptr ||
      qobject_cast<QRadioButton*>(&widget) != nullptr) {
    return widget.sizeHint().width() <= widget.width();
  }
  if (qobject_cast<QGroupBox*>(&widget) != nullptr) {
    return text + 2 * widget.fontMetrics().averageCharWidth() <= widget.width();
  }
  return true;
}

void FitCaption(QWidget& widget) {
  if (CaptionOf(widget).isEmpty() || Fits(widget)) return;
  // Whole pixels: a fractional size draws hinted glyphs at unhinted
  // advances, and the letters of a small caption then stand unevenly.
  QFont font = widget.font();
  for (int pixels = QFontInfo(font).pixelSize() - 1; pixels >= kSmallestPixels; --pixels) {
    font.setPixelSize(pixels);
    widget.setFont(font);
    if (Fits(widget)) break;
  }
  if (auto* label = qobject_cast<QLabel*>(&widget); label != nullptr && !label->wordWrap()) {
    label->resize(std::min(label->sizeHint().width(), RoomOf(*label)), label->height());
  }
}

}  // namespace

void FitCaptions(QWidget& root) {
  for (QWidget* widget : root.findChildren<QWidget*>()) FitCaption(*widget);
}

}  // namespace tramsel
