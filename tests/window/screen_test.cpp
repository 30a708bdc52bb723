// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen with too few logical pixels for it: the factor by
// which start-up lowers the scale, by a table; and the preview placed on
// the screen whatever room the window leaves it.
#include <QScreen>

#include "form_fixture.h"
#include "preview_window.h"
#include "screen_fit.h"

using tramsel::FittingScale;
using tramsel::testing::FormFixture;

class ScreenTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void fittingScale_data();
  void fittingScale();
  void previewStaysOnTheScreen();
};

void ScreenTest::fittingScale_data() {
  QTest::addColumn<QSize>("outer");
  QTest::addColumn<QSize>("available");
  QTest::addColumn<double>("expected");
  const QSize window(342 + 16, 630 + 48);
  QTest::newRow("room to spare") << window << QSize(1920, 1040) << 1.0;
  QTest::newRow("exactly") << window << window << 1.0;
  // 1280 x 800 at 150 %, a panel of 40 pixels: 853 x 506 logical pixels.
  QTest::newRow("150 % on 1280 x 800") << window << QSize(853, 506) << 0.74;
  QTest::newRow("200 % on 1280 x 800") << window << QSize(640, 380) << 0.56;
  QTest::newRow("too narrow only") << window << QSize(300, 2000) << 0.83;
  QTest::newRow("no screen") << window << QSize() << 1.0;
}

void ScreenTest::fittingScale() {
  QFETCH(QSize, outer);
  QFETCH(QSize, available);
  QFETCH(double, expected);
  const double scale = FittingScale(outer, available);
  QCOMPARE(scale, expected);
  // Scaled, the window fits.
  if (!available.isEmpty()) {
    QVERIFY(outer.width() * scale <= available.width());
    QVERIFY(outer.height() * scale <= available.height());
  }
}

// Whichever side of the screen the window stands at, the preview beside it
// stays within the screen's free area, also where it is lower than 630.
void ScreenTest::previewStaysOnTheScreen() {
  for (const int side : {0, 1, 2}) {
    FormFixture fixture;
    fixture.MakeFile("a.txt");
    TForm1& form = fixture.Open();
    const QRect area = form.screen()->availableGeometry();
    const int left = side == 0   ? area.left()
                     : side == 1 ? area.right() + 1 - form.width()
                                 : area.left() + 200;
    form.move(left, area.top());
    form.OpenPreview();  // placed the first time it shows
    const auto* preview = form.findChild<tramsel::PreviewWindow*>();
    QVERIFY(preview != nullptr);
    QVERIFY2(area.contains(preview->frameGeometry()),
             qPrintable(QString("form at %1: preview at %2,%3 %4x%5 in %6x%7")
                            .arg(left)
                            .arg(preview->x())
                            .arg(preview->y())
                            .arg(preview->width())
                            .arg(preview->height())
                            .arg(area.width())
                            .arg(area.height())));
  }
}

QTEST_MAIN(ScreenTest)
#include "screen_test.moc"
