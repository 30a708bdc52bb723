// SPDX-License-Identifier: GPL-3.0-or-later
// The form's widget of each control, found by the table's object names.
#include "control_widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include "form_fixture.h"
#include "form_widgets.h"
#include "qt_text.h"
#include "support/control_sets.h"

using tramsel::ControlValues;
using tramsel::ControlWidgets;
using tramsel::testing::FormFixture;

// Checks that ControlWidgets carries values between the form's widgets and ControlValues in both
// directions, and that it reports changes. QTEST_MAIN runs the private slots one after another.
// Each builds its own form through a FormFixture, so no text, cursor or counter passes from one
// test to the next.
class ControlWidgetsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void readsAndWritesEveryControl();
  void writesOnlyWhatDiffers();
  void reportsEveryChange();
};

void ControlWidgetsTest::readsAndWritesEveryControl() {
  FormFixture fixture;
  TForm1& form = fixture.Build();
  const auto& ui = fixture.Ui();
  const ControlWidgets widgets(form);

  // A new window, as the core's new values have it.
  const ControlValues fresh = widgets.Read();
  // Values are compared as text, control by control over the table, so a control added to
  // kControls is covered here without a new line.
  for (const tramsel::Control& control : tramsel::kControls) {
    QCOMPARE(tramsel::ToQString(ValueText(control, fresh)),
             tramsel::ToQString(ValueText(control, ControlValues{})));
  }

  const ControlValues every = tramsel::testing::EveryControlSet();
  widgets.Write(every);
  QCOMPARE(ui.CoNahradit->text(), QString("a"));
  QCOMPARE(ui.CimNahradit->text(), QString("b"));
  QCOMPARE(ui.CoPredFrontBack->text(), QString("?"));
  QCOMPARE(ui.RadioGroup1->ItemIndex(), 3);
  QCOMPARE(ui.LabeledEdit1->text(), QString("1"));
  QCOMPARE(ui.LabeledEdit2->text(), QString("2"));
  QCOMPARE(ui.LabeledEdit3->text(), QString("mp3"));
  QCOMPARE(ui.LabeledEdit4->text(), QString("jpg"));
  QCOMPARE(ui.LabeledEdit5->text(), QString("png"));
  QCOMPARE(ui.ZapisRadu->text(), QString("track"));
  QVERIFY(ui.ZamenABFrontBack->isChecked());
  QCOMPARE(ui.LabeledEdit7->text(), QString("X"));
  QCOMPARE(ui.LabeledEdit8->text(), QString("4"));

  // The widgets were checked one by one above; reading them back closes the circle and also covers
  // controls that have no line of their own.
  const ControlValues read = widgets.Read();
  for (const tramsel::Control& control : tramsel::kControls) {
    QCOMPARE(tramsel::ToQString(ValueText(control, read)),
             tramsel::ToQString(ValueText(control, every)));
  }
  // Default values must replace what is there, not be skipped as unset: the text is emptied, the
  // choice returns to 0 and LabeledEdit8 goes from 4 back to 1.
  widgets.Write(ControlValues{});
  QVERIFY(ui.CoNahradit->text().isEmpty());
  QCOMPARE(ui.RadioGroup1->ItemIndex(), 0);
  QVERIFY(!ui.ZamenABFrontBack->isChecked());
  QCOMPARE(ui.LabeledEdit8->text(), QString("1"));
}

void ControlWidgetsTest::writesOnlyWhatDiffers() {
  FormFixture fixture;
  TForm1& form = fixture.Build();
  const auto& ui = fixture.Ui();
  const ControlWidgets widgets(form);
  ui.LabeledEdit7->setFocus();
  // Typed keys leave an undo history, which setText would clear. The cursor is then put at 1,
  // since setText would leave it at the end, 2; either trace shows whether the field was
  // rewritten.
  QTest::keyClicks(ui.LabeledEdit7, "XY");
  ui.LabeledEdit7->setCursorPosition(1);
  // Starting from what the form holds leaves CoNahradit as the one value that differs.
  ControlValues values = widgets.Read();
  values.CoNahradit = tramsel::AsciiText("a");
  widgets.Write(values);
  // The field that keeps its text keeps its cursor and what it can undo.
  QCOMPARE(ui.LabeledEdit7->cursorPosition(), 1);
  QVERIFY(ui.LabeledEdit7->isUndoAvailable());
  QCOMPARE(ui.CoNahradit->text(), QString("a"));
}

void ControlWidgetsTest::reportsEveryChange() {
  FormFixture fixture;
  TForm1& form = fixture.Build();
  const auto& ui = fixture.Ui();
  const ControlWidgets widgets(form);
  int changes = 0;
  // The callback holds a reference to the counter, so the context is declared after it and is
  // destroyed first.
  QObject context;
  widgets.OnChange(&context, [&changes] { ++changes; });
  // Text set by code must count as well as typed text, so a signal sent only for the user's edits
  // would not do.
  ui.CoNahradit->setText("x");
  QCOMPARE(changes, 1);
  ui.LabeledEdit8->setText("2");
  QCOMPARE(changes, 2);
  ui.ZamenABFrontBack->setChecked(true);
  QCOMPARE(changes, 3);
  // The choice moves from 0 to 2, so two buttons toggle and the count goes from 3 to 5.
  ui.RadioGroup1->SetItemIndex(2);
  QCOMPARE(changes, 5);  // one button off, one on
  const int before = changes;
  ui.NameS->setText("Photo");  // not a control of the pass
  QCOMPARE(changes, before);
}

QTEST_MAIN(ControlWidgetsTest)
#include "control_widgets_test.moc"
