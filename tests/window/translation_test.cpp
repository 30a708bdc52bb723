// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in the window are Czech: a text field's context menu and
// the standard buttons of a box.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>
#include <memory>

#include "qt_translation.h"

class TranslationTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void qtTextsAreCzech();
};

void TranslationTest::qtTextsAreCzech() {
  // Installed before any widget is made, since the menu and the box take their texts when they are
  // created.
  QVERIFY(tramsel::InstallQtCzechTranslation(*qApp));
  QLineEdit edit;
  edit.setText("abc");
  // The caller owns the menu that Qt returns, hence the unique_ptr.
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    // A shortcut may follow the text after a tab, so "&Undo\tCtrl+Z" is cut to "&Undo"; uncut, it
    // would slip past the comparison below.
    if (!action->isSeparator()) texts.append(action->text().split('\t').first());
  }
  // One text for each English name below; an empty menu would otherwise pass that loop.
  QCOMPARE(texts.size(), 7);
  for (const char* english :
       {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}) {
    QVERIFY2(!texts.contains(english), qPrintable(texts.join(", ")));
  }
  QVERIFY2(texts.contains("&Zpět"), qPrintable(texts.join(", ")));

  QMessageBox box(QMessageBox::Question, "Tramsel", "?", QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("&Ano"));
  QCOMPARE(box.button(QMessageBox::No)->text(), QString("&Ne"));
}

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
