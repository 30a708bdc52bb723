// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers on real temporary directories: the rename pass with the
// fields it empties, keeps and resets, the warning, the rename by date and
// its message, the file list's notifications, the mask combo box, and a
// directory that has gone away.
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <atomic>
#include <cstdlib>
#include <new>

#include "edit_fields.h"
#include "file_list_box.h"
#include "form_fixture.h"
#include "form_widgets.h"
#include "qt_text.h"

using tramsel::testing::FocusedControl;
using tramsel::testing::FormFixture;
using tramsel::testing::ListedNames;
using tramsel::testing::MessageBoxAnswerer;
using tramsel::testing::PressKey;
using tramsel::testing::TypeText;

namespace {

// While armed, every allocation of at least this many bytes fails.
std::atomic<std::size_t> failing_allocation_size{static_cast<std::size_t>(-1)};

}  // namespace

void* operator new(std::size_t size) {
  if (size >= failing_allocation_size.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
// Out of line: GCC would otherwise pair the inlined free with new.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

void ClickEntry(tramsel::FileListBox& list, int row) {
  const QRect place = list.visualRect(list.model()->index(row, 0));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
}

QDateTime Local(int year, int month, int day) {
  return QDateTime(QDate(year, month, day), QTime(12, 0));
}

struct DatedFile {
  QString name;
  int year = 2000;  // written on 1 January, at noon
};

}  // namespace

Q_DECLARE_METATYPE(QList<DatedFile>)

class HandlersTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void renamePassEmptiesMostFieldsAndReReads();
  void seriesPassResetsTheOtherSteps();
  void warningShowsAndThePassGoesOn();
  void emptyListChangesNothing();
  void focusGoesBackFromTheSecondExtensionField();
  void ownExecutableIsPassedOver();
  void renameByDateNumbersOldestFirstAndReports();
  void renameByDateCountsFilesThatKeptTheirNames_data();
  void renameByDateCountsFilesThatKeptTheirNames();
  void listClickCopiesTheNameWithoutExtension();
  void listNotifiesClickBeforeChange();
  void typingTheMaskReReadsAfterEachCharacter();
  void choosingTheCurrentMaskDoesNotReRead();
  void directoryThatIsGoneEndsTheHandler();
  void memoryRunningOutShowsAnErrorBox();
  void windowPassIsTakenBackByTheCli();
};

void HandlersTest::renamePassEmptiesMostFieldsAndReReads() {
  FormFixture fixture;
  fixture.MakeFile("a_b.txt");
  fixture.MakeFile("c_d.txt");
  fixture.Open();
  const auto& ui = fixture.Ui();
  QCOMPARE(ui.PocSoubPrepsat->text(), QString("Počet souborů k přepisu: 2"));
  ui.CoNahradit->setText("_");
  ui.CimNahradit->setText("-");
  ui.RadioGroup1->SetItemIndex(2);  // VŠE VELKÉ
  ui.LabeledEdit1->setText("0");
  ui.LabeledEdit2->setText("0");
  ui.LabeledEdit3->setText("bak");
  ui.LabeledEdit4->setText("zip");
  ui.LabeledEdit5->setText("rar");
  ui.LabeledEdit7->setText("X");
  ui.CoPredFrontBack->setText("=");
  ui.ZamenABFrontBack->setChecked(true);
  ui.NameS->setText("Photo");
  QSignalSpy reads(ui.FileListBox1, &tramsel::FileListBox::Change);

  QTest::mouseClick(ui.Button1, Qt::LeftButton);

  QCOMPARE(fixture.Names(), QStringList({"XA-B.TXT", "XC-D.TXT"}));
  QCOMPARE(fixture.Content("XA-B.TXT"), QString("a_b.txt"));
  for (tramsel::LabeledEdit* emptied :
       {ui.CoNahradit, ui.CimNahradit, ui.CoPredFrontBack, ui.LabeledEdit1, ui.LabeledEdit2,
        ui.LabeledEdit3, ui.LabeledEdit4, ui.LabeledEdit5, ui.ZapisRadu}) {
    QVERIFY2(emptied->text().isEmpty(), qPrintable(emptied->objectName()));
  }
  QCOMPARE(ui.RadioGroup1->ItemIndex(), 2);
  QCOMPARE(ui.LabeledEdit7->text(), QString("X"));
  QCOMPARE(ui.LabeledEdit8->text(), QString("1"));
  QVERIFY(ui.ZamenABFrontBack->isChecked());
  QCOMPARE(ui.NameS->text(), QString("Photo"));
  QCOMPARE(ui.FiltrPripon->currentText(), QString("*.*"));
  QVERIFY(!ui.Panel1->isVisible());
  QCOMPARE(reads.count(), 1);
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"XA-B.TXT", "XC-D.TXT"}));
  QCOMPARE(ui.PocSoubPrepsat->text(), QString("Počet souborů k přepisu: 2"));

  // The case and the insertion stay switched on for the next pass.
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"XXA-B.TXT", "XXC-D.TXT"}));
  QCOMPARE(reads.count(), 2);
}

void HandlersTest::seriesPassResetsTheOtherSteps() {
  FormFixture fixture;
  fixture.MakeFile("x.mp3");
  fixture.MakeFile("y.mp3");
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.ZapisRadu->setText("track");
  ui.CoNahradit->setText("x");
  ui.CimNahradit->setText("z");
  ui.CoPredFrontBack->setText("?");  // emptied before the search: no warning
  ui.RadioGroup1->SetItemIndex(2);
  ui.LabeledEdit1->setText("1");
  ui.LabeledEdit2->setText("1");
  ui.LabeledEdit4->setText("mp3");
  ui.LabeledEdit5->setText("wav");
  ui.LabeledEdit8->setText("7");

  QTest::mouseClick(ui.Button1, Qt::LeftButton);

  QCOMPARE(fixture.Names(), QStringList({"track1.mp3", "track2.mp3"}));
  QCOMPARE(fixture.Content("track1.mp3"), QString("x.mp3"));
  QCOMPARE(ui.RadioGroup1->ItemIndex(), 0);  // the reset stays after the pass
  QVERIFY(!ui.Panel1->isVisible());
  QVERIFY(ui.Button1->isDefault());
  QVERIFY(ui.ZapisRadu->text().isEmpty());
  QCOMPARE(ui.LabeledEdit8->text(), QString("7"));
}

void HandlersTest::warningShowsAndThePassGoesOn() {
#ifdef _WIN32
  // Windows reserves ":" in names: the first rename is refused, and the
  // second pass finds no ":" to replace.
  const QStringList first_pass = {"photo_front.jpg"};
  const QStringList second_pass = {"photo_front.jpg"};
#else
  const QStringList first_pass = {"photo:front.jpg"};  // step 2 used it as it was
  const QStringList second_pass = {"photo-front.jpg"};
#endif
  FormFixture fixture;
  fixture.MakeFile("photo_front.jpg");
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoPredFrontBack->setText(":");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QVERIFY(ui.Panel1->isVisible());
  QVERIFY(!ui.Button1->isDefault());
  QCOMPARE(form.DefaultButton(), ui.SchovejHlaseni);
  QCOMPARE(fixture.Names(), first_pass);
  // The panel covers the middle of the window, above the fields.
  QCOMPARE(form.childAt(ui.Panel1->geometry().center()), ui.Panel1);

  // A pass meanwhile keeps it open.
  ui.CoNahradit->setText(":");
  ui.CimNahradit->setText("-");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), second_pass);
  QVERIFY(ui.Panel1->isVisible());

  ui.CoPredFrontBack->setText("ab");
  QTest::mouseClick(ui.SchovejHlaseni, Qt::LeftButton);
  QVERIFY(!ui.Panel1->isVisible());
  QVERIFY(ui.Button1->isDefault());
  QCOMPARE(form.DefaultButton(), ui.Button1);
  QCOMPARE(ui.CoPredFrontBack->selectedText(), QString("ab"));
}

void HandlersTest::emptyListChangesNothing() {
  FormFixture fixture;
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.ZapisRadu->setText("t");
  ui.CoNahradit->setText("x");
  ui.CoPredFrontBack->setText(":");
  ui.RadioGroup1->SetItemIndex(1);
  QSignalSpy reads(ui.FileListBox1, &tramsel::FileListBox::Change);
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(ui.ZapisRadu->text(), QString("t"));
  QCOMPARE(ui.CoNahradit->text(), QString("x"));
  QCOMPARE(ui.CoPredFrontBack->text(), QString(":"));
  QCOMPARE(ui.RadioGroup1->ItemIndex(), 1);
  QVERIFY(!ui.Panel1->isVisible());
  QCOMPARE(reads.count(), 0);
}

void HandlersTest::focusGoesBackFromTheSecondExtensionField() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.LabeledEdit5->setFocus();
  ui.Button1->click();  // the focus stays where it was
  QCOMPARE(FocusedControl(), QString("LabeledEdit4"));
  ui.LabeledEdit3->setFocus();
  ui.Button1->click();
  QCOMPARE(FocusedControl(), QString("LabeledEdit3"));
}

void HandlersTest::ownExecutableIsPassedOver() {
  FormFixture fixture;
  const QString own = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  fixture.MakeFile(own);  // handlers_test: its underscore would go
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("_");
  ui.LabeledEdit1->setText("2");
  QSignalSpy reads(ui.FileListBox1, &tramsel::FileListBox::Change);
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({own}));
  QVERIFY(ui.LabeledEdit1->text().isEmpty());
  QVERIFY(ui.CoNahradit->text().isEmpty());
  QCOMPARE(reads.count(), 1);
}

void HandlersTest::renameByDateNumbersOldestFirstAndReports() {
  FormFixture fixture;
  fixture.MakeFile("new.jpg", Local(2010, 1, 1));
  fixture.MakeFile("old.jpg", Local(2008, 5, 1));
  fixture.MakeFile("mid.txt", Local(2009, 6, 1));
  fixture.MakeFile("README", Local(2009, 7, 1));
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("e");  // the rename by date reads NameS only
  ui.LabeledEdit3->setText("bak");
  MessageBoxAnswerer answerer;
  QTest::mouseClick(ui.dle_vzniku, Qt::LeftButton);
  QCOMPARE(answerer.Boxes().size(), 1);
  QCOMPARE(answerer.Boxes()[0].title, QString("Tramsel"));
  QCOMPARE(answerer.Boxes()[0].text, QString("Přepis dokončen..."));
  // Room for the caption beside a window manager's title-bar buttons.
  QVERIFY2(answerer.Boxes()[0].width >= 240,
           qPrintable(QString::number(answerer.Boxes()[0].width)));
  QCOMPARE(fixture.Names(), QStringList({"Name1.jpg", "Name2.txt", "Name3", "Name4.jpg"}));
  QCOMPARE(fixture.Content("Name1.jpg"), QString("old.jpg"));
  QCOMPARE(fixture.Content("Name4.jpg"), QString("new.jpg"));
  QCOMPARE(ui.CoNahradit->text(), QString("e"));
  QCOMPARE(ui.LabeledEdit3->text(), QString("bak"));
  QCOMPARE(ListedNames(*ui.FileListBox1),
           QStringList({"Name1.jpg", "Name2.txt", "Name3", "Name4.jpg"}));
  QCOMPARE(ui.PocSoubPrepsat->text(), QString("Počet souborů k přepisu: 4"));
}

void HandlersTest::renameByDateCountsFilesThatKeptTheirNames_data() {
  QTest::addColumn<QList<DatedFile>>("files");
  QTest::addColumn<QString>("mask");  // empty: the mask the window opens with
  QTest::addColumn<int>("listed");
  QTest::addColumn<QStringList>("names_after");
  QTest::addColumn<QStringList>("moved");  // "new=old": new holds old's content
  QTest::addColumn<QString>("message");
  // a.jpg and b.jpg may not take Name1.jpg and Name2.jpg, which are still
  // there; those two move on to Name3.jpg and Name4.jpg.
  QTest::newRow("two of four kept")
      << QList<DatedFile>{{"a.jpg", 2008},
                          {"b.jpg", 2009},
                          {"Name1.jpg", 2010},
                          {"Name2.jpg", 2011}}
      << QString() << 4 << QStringList{"Name3.jpg", "Name4.jpg", "a.jpg", "b.jpg"} << QStringList()
      << QString("Přepis dokončen...\nNázev si ponechalo 2 z 4 souborů.");
  QTest::newRow("one of two kept")
      << QList<DatedFile>{{"a.jpg", 2008}, {"Name1.jpg", 2010}} << QString() << 2
      << QStringList{"Name2.jpg", "a.jpg"} << QStringList{"Name2.jpg=Name1.jpg"}
      << QString("Přepis dokončen...\nNázev si ponechal 1 z 2 souborů.");
  // Listed twice under two patterns: its second entry fails, yet every file
  // was renamed.
  QTest::newRow("listed twice") << QList<DatedFile>{{"a.jpg", 2008}, {"b.txt", 2009}}
                                << QString("*.*;*.jpg") << 3
                                << QStringList{"Name1.jpg", "Name3.txt"} << QStringList()
                                << QString("Přepis dokončen...");
  // An empty list: the message all the same, and nothing more.
  QTest::newRow("empty list") << QList<DatedFile>{} << QString() << 0 << QStringList()
                              << QStringList() << QString("Přepis dokončen...");
}

void HandlersTest::renameByDateCountsFilesThatKeptTheirNames() {
  QFETCH(QList<DatedFile>, files);
  QFETCH(QString, mask);
  QFETCH(int, listed);
  QFETCH(QStringList, names_after);
  QFETCH(QStringList, moved);
  QFETCH(QString, message);
  FormFixture fixture;
  for (const DatedFile& file : files) fixture.MakeFile(file.name, Local(file.year, 1, 1));
  fixture.Open();
  if (!mask.isEmpty()) fixture.Ui().FileListBox1->SetMask(tramsel::FromQString(mask));
  QCOMPARE(fixture.Ui().FileListBox1->List().Count(), listed);
  MessageBoxAnswerer answerer;
  QTest::mouseClick(fixture.Ui().dle_vzniku, Qt::LeftButton);
  QCOMPARE(fixture.Names(), names_after);
  for (const QString& move : moved) {
    QCOMPARE(fixture.Content(move.section('=', 0, 0)), move.section('=', 1));
  }
  QCOMPARE(answerer.Boxes().size(), 1);
  QCOMPARE(answerer.Boxes()[0].text, message);
}

void HandlersTest::listClickCopiesTheNameWithoutExtension() {
  FormFixture fixture;
  fixture.MakeFile("archive.tar.gz");
  fixture.MakeFile("README");
  fixture.MakeFile(".profile");
  fixture.Open();
  const auto& ui = fixture.Ui();
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({".profile", "archive.tar.gz", "README"}));
  const char* expected[] = {"", "archive.tar", "README"};
  for (int row = 0; row < 3; ++row) {
    ui.CoNahradit->setText("typed");
    ClickEntry(*ui.FileListBox1, row);
    QCOMPARE(ui.CoNahradit->text(), QString(expected[row]));
  }
  // The keyboard selects too.
  PressKey(Qt::Key_Up);
  QCOMPARE(ui.CoNahradit->text(), QString("archive.tar"));
}

void HandlersTest::listNotifiesClickBeforeChange() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  fixture.MakeFile("b.txt");
  fixture.Open();
  tramsel::FileListBox& list = *fixture.Ui().FileListBox1;
  QStringList notifications;
  QObject::connect(&list, &tramsel::FileListBox::Click, [&] { notifications.append("Click"); });
  QObject::connect(&list, &tramsel::FileListBox::Change, [&] { notifications.append("Change"); });

  ClickEntry(list, 0);
  QCOMPARE(notifications, QStringList({"Click", "Change"}));
  notifications.clear();
  ClickEntry(list, 0);  // the same entry again: no change
  QCOMPARE(notifications, QStringList({"Click"}));
  notifications.clear();
  PressKey(Qt::Key_Down);
  QCOMPARE(notifications, QStringList({"Click", "Change"}));
  notifications.clear();
  PressKey(Qt::Key_Down);  // nowhere further to go
  QCOMPARE(notifications, QStringList());
  list.Update();  // a read: Change alone, and the selection is gone
  QCOMPARE(notifications, QStringList({"Change"}));
  QCOMPARE(list.SelectedIndex(), -1);
}

void HandlersTest::typingTheMaskReReadsAfterEachCharacter() {
  FormFixture fixture;
  fixture.MakeFile("a.jpg");
  fixture.MakeFile("b.jpeg");
  fixture.MakeFile("c.GIF");
  fixture.MakeFile("d.gif");
  fixture.Open();
  const auto& ui = fixture.Ui();
  QStringList counts;
  QObject::connect(ui.FileListBox1, &tramsel::FileListBox::Change,
                   [&] { counts.append(ui.PocSoubPrepsat->text().section(' ', -1)); });
  ui.FiltrPripon->setFocus();
  ui.FiltrPripon->lineEdit()->selectAll();
  TypeText("*.jp");
  QCOMPARE(counts, QStringList({"4", "0", "0", "0"}));  // *.jp matches nothing here
  TypeText("g;*.gif");
  QCOMPARE(counts.size(), 11);
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"a.jpg", "c.GIF", "d.gif"}));
  QCOMPARE(ui.FiltrPripon->ItemIndex(), -1);

  // All of it deleted: an empty mask lists nothing.
  ui.FiltrPripon->lineEdit()->selectAll();
  PressKey(Qt::Key_Delete);
  QCOMPARE(counts.last(), QString("0"));
  QCOMPARE(ui.FiltrPripon->currentText(), QString());
}

void HandlersTest::choosingTheCurrentMaskDoesNotReRead() {
  FormFixture fixture;
  fixture.MakeFile("a.jpg");
  fixture.MakeFile("b.gif");
  fixture.Open();
  const auto& ui = fixture.Ui();
  QSignalSpy reads(ui.FileListBox1, &tramsel::FileListBox::Change);
  ui.FiltrPripon->setFocus();

  PressKey(Qt::Key_Down);  // chooses "*.*", the mask it has
  QCOMPARE(ui.FiltrPripon->ItemIndex(), 0);
  QCOMPARE(reads.count(), 0);
  PressKey(Qt::Key_Down);  // "*.jpg"
  QCOMPARE(ui.FiltrPripon->ItemIndex(), 1);
  QCOMPARE(ui.FiltrPripon->currentText(), QString("*.jpg"));
  QCOMPARE(reads.count(), 1);
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"a.jpg"}));

  // The same item from the opened list: no read.
  ui.FiltrPripon->showPopup();
  QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
  PressKey(Qt::Key_Return);
  QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  QCOMPARE(ui.FiltrPripon->ItemIndex(), 1);
  QCOMPARE(reads.count(), 1);

  // Typed capitals differ from the chosen text: read again, same files.
  ui.FiltrPripon->lineEdit()->selectAll();
  TypeText("*.JPG");
  QCOMPARE(ui.FiltrPripon->ItemIndex(), -1);
  QCOMPARE(reads.count(), 6);
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"a.jpg"}));
}

void HandlersTest::directoryThatIsGoneEndsTheHandler() {
#ifdef _WIN32
  QSKIP("Windows keeps the current directory of a process from being removed");
#endif
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("a");
  ui.CimNahradit->setText("b");
  ui.LabeledEdit1->setText("1");
  QVERIFY(fixture.RemoveDirectory());

  MessageBoxAnswerer answerer;
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(answerer.Boxes().size(), 1);
  QCOMPARE(answerer.Boxes()[0].title, QString("Tramsel"));
  QVERIFY2(answerer.Boxes()[0].text.startsWith("Do adresáře „"),
           qPrintable(answerer.Boxes()[0].text));
  QVERIFY2(answerer.Boxes()[0].text.endsWith("“ nelze přejít: soubor nebo adresář neexistuje."),
           qPrintable(answerer.Boxes()[0].text));
  // The fields emptied before the read are empty; the last three are not.
  QVERIFY(ui.LabeledEdit1->text().isEmpty());
  QCOMPARE(ui.CoNahradit->text(), QString("a"));
  QCOMPARE(ui.CimNahradit->text(), QString("b"));
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"a.txt"}));
  QCOMPARE(ui.PocSoubPrepsat->text(), QString("Počet souborů k přepisu: 1"));

  // The rename by date shows the error instead of its message; the mask
  // stays set although it could not be read.
  QTest::mouseClick(ui.dle_vzniku, Qt::LeftButton);
  QCOMPARE(answerer.Boxes().size(), 2);
  QVERIFY(answerer.Boxes()[1].text.startsWith("Do adresáře"));
  fixture.Reactivate();
  ui.FiltrPripon->setFocus();
  PressKey(Qt::Key_Down);  // "*.*", the mask it has: nothing to read
  QCOMPARE(answerer.Boxes().size(), 2);
  PressKey(Qt::Key_Down);  // "*.jpg"
  QCOMPARE(answerer.Boxes().size(), 3);
  QCOMPARE(ui.FileListBox1->List().Mask(), tramsel::AsciiText("*.jpg"));
  QVERIFY(form.isVisible());
}

void HandlersTest::memoryRunningOutShowsAnErrorBox() {
  FormFixture fixture;
  fixture.MakeFile(QString(40, 'a') + ".txt");
  fixture.MakeFile("b.txt");
  fixture.Open();
  const auto& ui = fixture.Ui();
  // Each "a" becomes 32,767 characters: more than the memory allows (so
  // large a deletion could shorten the name again, so it is made).
  ui.CoNahradit->setText("a");
  ui.CimNahradit->setText(QString(ui.CimNahradit->maxLength(), 'x'));
  ui.LabeledEdit1->setText("2000000000");
  MessageBoxAnswerer answerer;
  failing_allocation_size = 4 << 20;
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  failing_allocation_size = static_cast<std::size_t>(-1);
  QCOMPARE(answerer.Boxes().size(), 1);
  QCOMPARE(answerer.Boxes()[0].title, QString("Tramsel"));
  QVERIFY2(answerer.Boxes()[0].text.startsWith("Nedostatek paměti: práce se zastavila."),
           qPrintable(answerer.Boxes()[0].text));
  // The first entry stopped the pass: nothing was renamed, and the window
  // ends the pass as usual.
  QCOMPARE(fixture.Names(), QStringList({QString(40, 'a') + ".txt", "b.txt"}));
  QVERIFY(ui.LabeledEdit1->text().isEmpty());
  QVERIFY(ui.CoNahradit->text().isEmpty());
  QVERIFY(fixture.Form().isVisible());
}

// The window journals its passes like tramsel-cli, so the CLI can take a
// pass made in the window back, and a rename by date too.
void HandlersTest::windowPassIsTakenBackByTheCli() {
  FormFixture fixture;
  fixture.MakeFile("a_b.txt");
  fixture.MakeFile("c_d.jpg");
  fixture.MakeFile("track3");
  fixture.Open();
  const auto& ui = fixture.Ui();
  const auto undo = [&fixture] {
    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cli.start(QStringLiteral(TRAMSEL_CLI_PATH), {"--undo", fixture.DirectoryPath()});
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 0);
  };

  ui.ZapisRadu->setText("track");
  ui.LabeledEdit3->clear();
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"track1.txt", "track2.jpg", "track3"}));
  QCOMPARE(fixture.Content("track1.txt"), QString("a_b.txt"));
  undo();
  QCOMPARE(fixture.Names(), QStringList({"a_b.txt", "c_d.jpg", "track3"}));
  QCOMPARE(fixture.Content("c_d.jpg"), QString("c_d.jpg"));

  fixture.Reactivate();
  ui.FileListBox1->Update();
  ui.NameS->setText("Photo");
  {
    MessageBoxAnswerer answerer;
    QTest::mouseClick(ui.dle_vzniku, Qt::LeftButton);
  }
  QCOMPARE(fixture.Names().filter("Photo").size(), 3);
  undo();
  QCOMPARE(fixture.Names(), QStringList({"a_b.txt", "c_d.jpg", "track3"}));
  QCOMPARE(fixture.Content("a_b.txt"), QString("a_b.txt"));
}

QTEST_MAIN(HandlersTest)
#include "handlers_test.moc"
