// SPDX-License-Identifier: GPL-3.0-or-later
// What the user sees of a command's result without a new box: the status
// bar's line after a pass, a rename by date and an undo, F5 showing what
// the pass refused, and Ctrl+Z right after Enter taking the pass back, on
// real temporary directories.
#include <QStatusBar>

#include "form_fixture.h"
#include "preview_model.h"
#include "preview_window.h"

using tramsel::testing::FocusedControl;
using tramsel::testing::FormFixture;
using tramsel::testing::MessageBoxAnswerer;
using tramsel::testing::PressKey;
using tramsel::testing::TypeText;

class ResultTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ctrlZRightAfterEnterTakesThePassBack_data();
  void ctrlZRightAfterEnterTakesThePassBack();
  void statusBarSaysWhatEachCommandDid();
  void f5AfterAPassShowsWhatItRefused();
};

void ResultTest::ctrlZRightAfterEnterTakesThePassBack_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("renamed");
  QTest::newRow("Co nahradit") << "CoNahradit"
                               << "_" << QStringList({"ab.txt", "cd.txt"});
  QTest::newRow("Smazat znaků ze předu") << "LabeledEdit1"
                                         << "1" << QStringList({"_b.txt", "_d.txt"});
  QTest::newRow("Přepiš příponu: the focus moved on")
      << "LabeledEdit4"
      << "txt" << QStringList({"a_b.txt", "c_d.txt"});
}

// The user types, presses Enter and, still in the field, Ctrl+Z: the
// question, and "Vrátit" brings every file back. Typing anew is the field's
// own to undo again.
void ResultTest::ctrlZRightAfterEnterTakesThePassBack() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QStringList, renamed);
  FormFixture fixture;
  for (const char* name : {"a_b.txt", "c_d.txt"}) fixture.MakeFile(name);
  fixture.Open();
  auto* edit = fixture.Form().findChild<QLineEdit*>(field);
  edit->setFocus();
  TypeText(typed);
  if (field == "LabeledEdit4") {
    QCOMPARE(FocusedControl(), QString("LabeledEdit5"));
    TypeText("jpg");
    renamed = QStringList({"a_b.jpg", "c_d.jpg"});
  }
  PressKey(Qt::Key_Return);
  QCOMPARE(fixture.Names(), renamed);
  QVERIFY(!QApplication::focusWidget()->inherits("QPushButton"));
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(answerer.Boxes().size(), 1);
  }
  QCOMPARE(fixture.Names(), QStringList({"a_b.txt", "c_d.txt"}));

  fixture.Reactivate();
  edit->setFocus();
  TypeText("q");
  MessageBoxAnswerer answerer(Qt::Key_Return);
  PressKey(Qt::Key_Z, Qt::ControlModifier);
  QTest::qWait(30);
  QVERIFY(answerer.Boxes().isEmpty());
  QCOMPARE(edit->text(), QString());
}

// One line after each command, that stays while the user types and goes
// with the next command; the boxes stay as they were.
void ResultTest::statusBarSaysWhatEachCommandDid() {
  FormFixture fixture;
  for (const char* name : {"a_b.txt", "a b.txt", "c_d.txt"}) fixture.MakeFile(name);
  fixture.Open();
  const auto& ui = fixture.Ui();
  QStatusBar& bar = *ui.StatusBar1;
  QCOMPARE(bar.currentMessage(), QString());

  ui.CoNahradit->setText("_");
  ui.CimNahradit->setText(" ");
  {
    MessageBoxAnswerer answerer;
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QTest::qWait(30);
    QVERIFY(answerer.Boxes().isEmpty());
  }
  const QString pass = "Přejmenováno: 1, beze změny: 1, odmítnuto: 1 (F5 ukáže proč), Ctrl+Z vrátí";
  QCOMPARE(bar.currentMessage(), pass);
  QCOMPARE(bar.toolTip(), pass);
  ui.LabeledEdit7->setFocus();
  TypeText("x");
  QCOMPARE(bar.currentMessage(), pass);
  ui.LabeledEdit7->setText(QString());

  ui.Button1->setFocus();
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    PressKey(Qt::Key_Z, Qt::ControlModifier);
  }
  QCOMPARE(bar.currentMessage(), QString("Vráceno zpět: 1"));
  QCOMPARE(fixture.Names(), QStringList({"a b.txt", "a_b.txt", "c_d.txt"}));

  fixture.Reactivate();
  ui.NameS->setText("F");
  {
    MessageBoxAnswerer answerer;
    QTest::mouseClick(ui.dle_vzniku, Qt::LeftButton);
    QCOMPARE(answerer.Boxes().size(), 1);
    QCOMPARE(answerer.Boxes()[0].text, QString("Přepis dokončen..."));
  }
  QCOMPARE(bar.currentMessage(), QString("Dle vzniku: přejmenováno: 3, Ctrl+Z vrátí"));
}

// The preview, closed during the pass, opens on what the pass did, the
// refused rename first; the next change goes back to the dry run.
void ResultTest::f5AfterAPassShowsWhatItRefused() {
  FormFixture fixture;
  for (const char* name : {"a_b.txt", "a b.txt", "c_d.txt"}) fixture.MakeFile(name);
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("_");
  ui.CimNahradit->setText(" ");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);

  ui.Button1->setFocus();
  PressKey(Qt::Key_F5);
  auto* preview = form.findChild<tramsel::PreviewWindow*>();
  QVERIFY(preview != nullptr && preview->isVisible());
  QCOMPARE(preview->findChild<QLabel*>("Heading")->text(), QString("Co udělal poslední přepis:"));
  const tramsel::PreviewModel& model = preview->Model();
  QCOMPARE(model.rowCount(), 1);  // the problems only
  QCOMPARE(model.index(0, tramsel::PreviewModel::kOldName).data().toString(), QString("a_b.txt"));

  ui.CoNahradit->setText("z");
  QTRY_VERIFY(preview->Settled() && !preview->findChild<QLabel*>("Heading")->isVisible());
}

QTEST_MAIN(ResultTest)
#include "result_test.moc"
