// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and history in the window: Ctrl+Z and the question before it, the
// history window with its "Vrátit" and the refused renames of a pass, on
// real temporary directories whose files carry their own names as content,
// with passes made by the window and by the real tramsel-cli.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <utility>

#include "caption_fit.h"
#include "file_list_box.h"
#include "form_fixture.h"
#include "history_window.h"
#include "list_menu.h"
#include "rename/file_system.h"
#include "rename/journal.h"
#include "waiting_file_system.h"

using tramsel::testing::FormFixture;
using tramsel::testing::MessageBoxAnswerer;
using tramsel::testing::PressKey;
using tramsel::testing::TypeText;
using tramsel::testing::VisibleProgressDialog;
using tramsel::testing::WaitingFileSystem;

namespace {

void RunCli(const QStringList& arguments) {
  QProcess cli;
  cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  cli.start(QStringLiteral(TRAMSEL_CLI_PATH), arguments);
  QVERIFY(cli.waitForFinished(20000));
  QVERIFY2(cli.exitStatus() == QProcess::NormalExit, "tramsel-cli crashed");
}

QString Count(const Ui::TForm1& ui) { return ui.PocSoubPrepsat->text().section(' ', -1); }

// Ctrl+Z on the button, answered "Vrátit", in `files`, whose rename number
// `stop_at` "Zastavit" stops: the texts of the boxes that opened.
QStringList StoppedUndo(FormFixture& fixture, int stop_at) {
  WaitingFileSystem files(stop_at);
  fixture.UseFileSystem(&files);
  const auto back_to_disk = qScopeGuard([&] { fixture.UseFileSystem(nullptr); });
  bool stopped = false;
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    QProgressDialog* dialog = VisibleProgressDialog();
    if (dialog == nullptr || !files.Waiting() || stopped) return;
    stopped = true;
    dialog->findChild<QPushButton*>()->click();
    files.Release();
  });
  stopper.start(20);
  fixture.Reactivate();
  fixture.Ui().Button1->setFocus();
  MessageBoxAnswerer answerer(Qt::Key_Return);
  PressKey(Qt::Key_Z, Qt::ControlModifier);
  if (!stopped) return {};
  QStringList texts;
  for (const MessageBoxAnswerer::Box& box : answerer.Boxes()) texts.append(box.text);
  return texts;
}

// The disk, on which the given old names are taken just before the undo's
// first rename: after the question foresaw them free.
class TakenMeanwhile final : public tramsel::FileSystem {
 public:
  explicit TakenMeanwhile(QStringList paths) : paths_(std::move(paths)) {}
  tramsel::RenameResult RenameNative(tramsel::NativeView old_name,
                                     tramsel::NativeView new_name) override {
    for (const QString& path : std::exchange(paths_, {})) {
      QFile file(path);
      if (file.open(QIODevice::WriteOnly)) file.write("taken");
    }
    return disk_.RenameNative(old_name, new_name);
  }
  std::int32_t LastWriteNative(tramsel::NativeView name) override {
    return disk_.LastWriteNative(name);
  }
  std::error_code Identity(const tramsel::Text& name, tramsel::FileIdentity& identity) override {
    return disk_.Identity(name, identity);
  }

 private:
  tramsel::DiskFileSystem disk_;
  QStringList paths_;
};

// The rows of a table, the cells from `first` on joined by " | "; each cut
// cell's tooltip holds it whole.
QStringList Rows(const QAbstractItemModel& model, int first = 0) {
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = first; column < model.columnCount(); ++column) {
      const QModelIndex index = model.index(row, column);
      cells.append(index.data().toString());
      if (index.data(Qt::ToolTipRole) != index.data()) cells.last() += " (no tooltip)";
    }
    rows.append(cells.join(" | "));
  }
  return rows;
}

// What, how many renamed, the state: the time is the clock's.
QStringList HistoryLines(const tramsel::HistoryWindow& history) {
  return Rows(*history.findChild<QTableWidget*>(QStringLiteral("Passes"))->model(), 1);
}

}  // namespace

class HistoryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ctrlZOnTheButtonTakesBackTheWindowsPass();
  void takesBackAPassOfTheCli();
  void escapeInTheQuestionChangesNothing();
  void ctrlZInATextFieldUndoesTheTyping();
  void stoppedUndoLeavesTheRestToTheNextCtrlZ();
  void aSecondStopCountsOnlyWhatWasStillOut();
  void undoThatLeavesFilesSaysWhich_data();
  void undoThatLeavesFilesSaysWhich();
  void historyShowsRefusedNamesAndTakesBackTheChosenPass();
  void historyHeadersAndCaptionsFit();
  void tabReachesTheHistorysButtons();
  void oldestOfAHundredPassesIsTakenBackAndKept();
};

// A pass that renamed the listed files out of the mask: Ctrl+Z with the
// focus on "Přepiš názvy" brings every content back under its old name, the
// list and its count follow, and the history shows both passes.
void HistoryTest::ctrlZOnTheButtonTakesBackTheWindowsPass() {
  FormFixture fixture;
  for (const char* name : {"a.txt", "b.txt", "keep.jpg"}) fixture.MakeFile(name);
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  ui.FiltrPripon->setEditText("*.txt");
  form.FiltrPriponChange(ui.FiltrPripon);
  ui.LabeledEdit4->setText("txt");
  ui.LabeledEdit5->setText("dat");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"a.dat", "b.dat", "keep.jpg"}));
  QCOMPARE(Count(ui), QString("0"));

  ui.Button1->setFocus();
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(answerer.Boxes().size(), 1);
    const MessageBoxAnswerer::Box& box = answerer.Boxes()[0];
    QCOMPARE(box.title, QString("Tramsel"));
    QCOMPARE(box.default_button, QString("Vrátit"));
    // The command quoted as the system's shell takes it.
#ifdef _WIN32
    QVERIFY2(box.informative.contains("  tramsel-cli --mask \"*.txt\" --swap-ext txt --to dat  "
                                      "přejmenováno: 2"),
             qPrintable(box.informative));
#else
    QVERIFY2(box.informative.contains("  tramsel-cli --mask '*.txt' --swap-ext txt --to dat  "
                                      "přejmenováno: 2"),
             qPrintable(box.informative));
#endif
    QVERIFY2(box.informative.contains("Vrátí se zpět: 2, nelze vrátit: 0, průchod "
                                      "nepřejmenoval: 0."),
             qPrintable(box.informative));
    QVERIFY(box.details.isEmpty());
  }
  QCOMPARE(fixture.Names(), QStringList({"a.txt", "b.txt", "keep.jpg"}));
  for (const QString& name : fixture.Names()) QCOMPARE(fixture.Content(name), name);
  QCOMPARE(Count(ui), QString("2"));

  // Nothing is left to take back: one box says so, nothing moves.
  fixture.Reactivate();
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(answerer.Boxes().size(), 1);
    QVERIFY2(answerer.Boxes()[0].text.contains("není žádný zaznamenaný průchod"),
             qPrintable(answerer.Boxes()[0].text));
  }
  QCOMPARE(fixture.Names(), QStringList({"a.txt", "b.txt", "keep.jpg"}));

  fixture.Reactivate();
  PressKey(Qt::Key_H, Qt::ControlModifier);
  tramsel::HistoryWindow* history = form.History();
  QVERIFY(history != nullptr && history->isVisible());
  QCOMPARE(history->windowTitle(), QString("Historie přejmenování"));
  const QStringList lines = HistoryLines(*history);
  QCOMPARE(lines.size(), 2);
  // The undo, named by the time of the pass it took back.
  QVERIFY2(lines[0].contains(QRegularExpression(
               "^Vrácení přepisu z \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| 2 \\| hotovo$")),
           qPrintable(lines[0]));
  QCOMPARE(lines[1], QString("Přepiš příponu „txt“ → „dat“, Filtr „*.txt“ | 2 | vráceno"));
  // Without a window manager the offscreen platform does not activate it:
  // the key goes where it would in the active history.
  QCOMPARE(history->focusWidget()->objectName(), QString("Passes"));
  QTest::keyClick(history->focusWidget(), Qt::Key_Escape);
  QVERIFY(!history->isVisible());
}

// The pass tramsel-cli made is the window's to take back, from the list's
// context menu; and the CLI then sees it as taken back.
void HistoryTest::takesBackAPassOfTheCli() {
  FormFixture fixture;
  for (const char* name : {"my_photo.jpg", "your_song.mp3", "plain"}) fixture.MakeFile(name);
  fixture.Open();
  const auto& ui = fixture.Ui();
  RunCli({"--replace", "_", "--with", " ", "--case", "title", fixture.DirectoryPath()});
  QCOMPARE(fixture.Names(), QStringList({"My Photo.jpg", "Plain", "Your Song.mp3"}));

  QAction* undo = nullptr;
  for (QAction* action : fixture.Form().ListMenu().Menu().actions()) {
    if (action->text() == "Vrátit poslední přepis…") undo = action;
  }
  QVERIFY(undo != nullptr);
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    undo->trigger();
    QCOMPARE(answerer.Boxes().size(), 1);
#ifdef _WIN32
    QVERIFY2(answerer.Boxes()[0].informative.contains(
                 "  tramsel-cli --replace _ --with \" \" --case title  přejmenováno: 3"),
             qPrintable(answerer.Boxes()[0].informative));
#else
    QVERIFY2(answerer.Boxes()[0].informative.contains(
                 "  tramsel-cli --replace _ --with ' ' --case title  přejmenováno: 3"),
             qPrintable(answerer.Boxes()[0].informative));
#endif
  }
  QCOMPARE(fixture.Names(), QStringList({"my_photo.jpg", "plain", "your_song.mp3"}));
  for (const QString& name : fixture.Names()) QCOMPARE(fixture.Content(name), name);
  QCOMPARE(Count(ui), QString("3"));

  QProcess cli;
  cli.start(QStringLiteral(TRAMSEL_CLI_PATH), {"--history", fixture.DirectoryPath()});
  QVERIFY(cli.waitForFinished(20000));
  const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split('\n');
  QVERIFY2(lines.size() >= 2 && lines[1].endsWith("přejmenováno: 3, vráceno"),
           qPrintable(lines.join('|')));
}

// Esc answers the question with "Zrušit": nothing is renamed. Its details
// name each file the undo would leave, with the reason.
void HistoryTest::escapeInTheQuestionChangesNothing() {
  FormFixture fixture;
  for (const char* name : {"a_1", "b_2", "c_3"}) fixture.MakeFile(name);
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("_");
  ui.CimNahradit->setText("-");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"a-1", "b-2", "c-3"}));
  QVERIFY(QFile::remove(fixture.Path("b-2")));
  fixture.MakeFile("c_3");  // the old name is taken again

  {
    MessageBoxAnswerer answerer(Qt::Key_Escape);
    ui.Button1->setFocus();
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(answerer.Boxes().size(), 1);
    const MessageBoxAnswerer::Box& box = answerer.Boxes()[0];
    QVERIFY2(box.informative.contains("Vrátí se zpět: 1, nelze vrátit: 2"),
             qPrintable(box.informative));
    QCOMPARE(box.details, QString("c-3 -> c_3  [konflikt: soubor s tímto názvem už existuje]\n"
                                  "b-2 -> b_2  [konflikt: soubor už neexistuje]\n"));
  }
  QCOMPARE(fixture.Names(), QStringList({"a-1", "c-3", "c_3"}));
}

// In a text field Ctrl+Z is the field's own: it takes back the typing and
// leaves the files alone; Ctrl+H is the window's.
void HistoryTest::ctrlZInATextFieldUndoesTheTyping() {
  FormFixture fixture;
  fixture.MakeFile("a_b");
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("_");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"ab"}));

  MessageBoxAnswerer answerer(Qt::Key_Return);
  ui.LabeledEdit7->setFocus();
  TypeText("xy");
  PressKey(Qt::Key_Z, Qt::ControlModifier);
  QTest::qWait(50);
  QCOMPARE(ui.LabeledEdit7->text(), QString());
  QVERIFY(answerer.Boxes().isEmpty());
  QCOMPARE(fixture.Names(), QStringList({"ab"}));

  // Ctrl+H means nothing to a field: the history opens from there too.
  TypeText("xy");
  PressKey(Qt::Key_H, Qt::ControlModifier);
  QVERIFY(fixture.Form().History() != nullptr && fixture.Form().History()->isVisible());
  QCOMPARE(ui.LabeledEdit7->text(), QString("xy"));
}

// A long undo runs through the progress dialog: "Zastavit" stops it after
// the rename in flight, one box says so, and the next Ctrl+Z takes back the
// rest of the same pass.
void HistoryTest::stoppedUndoLeavesTheRestToTheNextCtrlZ() {
  FormFixture fixture;
  const QStringList before = {"a1", "a2", "a3", "a4", "a5", "a6"};
  for (const QString& name : before) fixture.MakeFile(name);
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.LabeledEdit7->setText("x");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"xa1", "xa2", "xa3", "xa4", "xa5", "xa6"}));

  WaitingFileSystem files(4);
  fixture.UseFileSystem(&files);
  bool stopped = false;
  QTimer stopper;
  connect(&stopper, &QTimer::timeout, [&] {
    QProgressDialog* dialog = VisibleProgressDialog();
    if (dialog == nullptr || !files.Waiting() || stopped) return;
    stopped = true;
    dialog->findChild<QPushButton*>()->click();
    files.Release();
  });
  stopper.start(20);
  ui.Button1->setFocus();
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(stopped);
    QCOMPARE(answerer.Boxes().size(), 2);  // the question, then the stop
    QCOMPARE(answerer.Boxes()[1].text,
             QString("Vracení zastaveno po 4 z 6 přejmenování. Zbytek vrátí další Ctrl+Z."));
  }
  fixture.UseFileSystem(nullptr);
  // From the last rename back: four are back, the rest still renamed.
  QCOMPARE(fixture.Names(), QStringList({"a3", "a4", "a5", "a6", "xa1", "xa2"}));

  fixture.Reactivate();
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(answerer.Boxes().size(), 1);
    QVERIFY2(answerer.Boxes()[0].informative.contains("tramsel-cli --insert x  přejmenováno: 6"),
             qPrintable(answerer.Boxes()[0].informative));
    QVERIFY2(answerer.Boxes()[0].informative.contains("Vrátí se zpět: 2, nelze vrátit: 0"),
             qPrintable(answerer.Boxes()[0].informative));
  }
  QCOMPARE(fixture.Names(), before);
  for (const QString& name : before) QCOMPARE(fixture.Content(name), name);
}

// A stopped undo counts of the renames that were still out when it began;
// each Ctrl+Z goes on from where the last one stopped.
void HistoryTest::aSecondStopCountsOnlyWhatWasStillOut() {
  FormFixture fixture;
  const QStringList before = {"a1", "a2", "a3", "a4", "a5", "a6"};
  for (const QString& name : before) fixture.MakeFile(name);
  fixture.Open();
  fixture.Ui().LabeledEdit7->setText("x");
  QTest::mouseClick(fixture.Ui().Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"xa1", "xa2", "xa3", "xa4", "xa5", "xa6"}));

  QStringList texts = StoppedUndo(fixture, 2);
  QCOMPARE(texts.size(), 2);  // the question, then the stop
  QCOMPARE(texts[1],
           QString("Vracení zastaveno po 2 z 6 přejmenování. Zbytek vrátí další Ctrl+Z."));
  QCOMPARE(fixture.Names(), QStringList({"a5", "a6", "xa1", "xa2", "xa3", "xa4"}));
  texts = StoppedUndo(fixture, 3);
  QCOMPARE(texts.size(), 2);
  QCOMPARE(texts[1],
           QString("Vracení zastaveno po 3 z 4 přejmenování. Zbytek vrátí další Ctrl+Z."));
  QCOMPARE(fixture.Names(), QStringList({"a2", "a3", "a4", "a5", "a6", "xa1"}));

  fixture.Reactivate();
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(answerer.Boxes().size(), 1);
  }
  QCOMPARE(fixture.Names(), before);
}

void HistoryTest::undoThatLeavesFilesSaysWhich_data() {
  QTest::addColumn<QStringList>("taken_before");
  QTest::addColumn<QStringList>("taken_meanwhile");
  QTest::addColumn<QString>("text");  // empty: no box after the undo
  QTest::addColumn<QString>("details");
  QTest::addColumn<QStringList>("after");
  const QString see = " Které soubory zůstaly, jak jsou, a proč, uvádějí podrobnosti.";
  QTest::newRow("every file back") << QStringList() << QStringList() << QString() << QString()
                                   << QStringList({"a_1", "b_2", "c_3"});
  QTest::newRow("one old name taken")
      << QStringList({"b_2"}) << QStringList()
      << "Vráceno zpět: 2, nelze vrátit: 1, průchod nepřejmenoval: 0." + see
      << "b-2 -> b_2  [selhalo: soubor s tímto názvem už existuje]\n"
      << QStringList({"a_1", "b-2", "b_2", "c_3"});
  // The question, made on a copy of the directory, saw them free.
  QTest::newRow("every old name taken after the question")
      << QStringList() << QStringList({"a_1", "b_2", "c_3"})
      << "Vráceno zpět: 0, nelze vrátit: 3, průchod nepřejmenoval: 0." + see
      << "c-3 -> c_3  [selhalo: soubor s tímto názvem už existuje]\n"
         "b-2 -> b_2  [selhalo: soubor s tímto názvem už existuje]\n"
         "a-1 -> a_1  [selhalo: soubor s tímto názvem už existuje]\n"
      << QStringList({"a-1", "a_1", "b-2", "b_2", "c-3", "c_3"});
}

// After an undo that could not take every file back, one box says how many
// came back and how many not, and its details name each file left with the
// reason; an undo that took back everything says nothing.
void HistoryTest::undoThatLeavesFilesSaysWhich() {
  QFETCH(QStringList, taken_before);
  QFETCH(QStringList, taken_meanwhile);
  QFETCH(QString, text);
  QFETCH(QString, details);
  QFETCH(QStringList, after);
  FormFixture fixture;
  for (const char* name : {"a_1", "b_2", "c_3"}) fixture.MakeFile(name);
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("_");
  ui.CimNahradit->setText("-");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"a-1", "b-2", "c-3"}));
  for (const QString& name : taken_before) fixture.MakeFile(name);
  for (QString& name : taken_meanwhile) name = fixture.Path(name);
  TakenMeanwhile files(taken_meanwhile);
  fixture.UseFileSystem(&files);

  ui.Button1->setFocus();
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(answerer.Boxes().size(), text.isEmpty() ? 1 : 2);
    if (!text.isEmpty()) {
      const MessageBoxAnswerer::Box& box = answerer.Boxes()[1];
      QCOMPARE(box.title, QString("Tramsel"));
      QCOMPARE(box.text, text);
      QCOMPARE(box.details, details);
    }
  }
  fixture.UseFileSystem(nullptr);
  QCOMPARE(fixture.Names(), after);
}

// A pass with a refused rename: its history line counts it, the details
// name it with the reason, and "Vrátit" takes back the pass that is
// selected, not only the newest.
void HistoryTest::historyShowsRefusedNamesAndTakesBackTheChosenPass() {
  FormFixture fixture;
  for (const char* name : {"a_b.txt", "a b.txt", "c_d.txt"}) fixture.MakeFile(name);
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("_");
  ui.CimNahradit->setText(" ");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"a b.txt", "a_b.txt", "c d.txt"}));
  RunCli({"--add-ext", "old", "--mask", "*.txt", fixture.DirectoryPath()});
  QCOMPARE(fixture.Names(), QStringList({"a b.txt", "a_b.txt", "c d.txt"}));
  RunCli({"--insert", "X", fixture.DirectoryPath()});
  QCOMPARE(fixture.Names(), QStringList({"Xa b.txt", "Xa_b.txt", "Xc d.txt"}));

  form.OpenHistory();
  tramsel::HistoryWindow& history = *form.History();
  QStringList lines = HistoryLines(history);
  // The pass that renamed nothing left no record; each in the form's words.
  QCOMPARE(lines, QStringList({"Přidat znaky „X“ před znak číslo „1“ | 3 | hotovo",
                               "Co nahradit „_“ → „ “ | 1, odmítnuto: 1 | hotovo"}));
  auto* passes = history.findChild<QTableWidget*>("Passes");
  QCOMPARE(passes->horizontalHeaderItem(tramsel::HistoryWindow::kWhat)->text(), QString("Co"));

  auto* details = history.findChild<QTableView*>("Details");
  auto* show_details = history.findChild<QPushButton*>("Podrobnosti");
  QVERIFY(!details->isVisible());
  show_details->click();
  QVERIFY(details->isVisible());
  // Every rename of the pass and what became of it, the refused one too.
  QCOMPARE(Rows(*details->model()),
           QStringList({"a b.txt | Xa b.txt | přejmenováno", "a_b.txt | Xa_b.txt | přejmenováno",
                        "c d.txt | Xc d.txt | přejmenováno"}));
  passes->setCurrentCell(1, 0);
  QCOMPARE(Rows(*details->model()),
           QStringList({"a_b.txt | a b.txt | selhalo: soubor s tímto názvem už existuje",
                        "c_d.txt | c d.txt | přejmenováno"}));

  // The older pass, chosen: its renamed file was renamed again since, so
  // an undo would leave it, and says why.
  {
    MessageBoxAnswerer answerer(Qt::Key_Escape);
    history.findChild<QPushButton*>("Vratit")->click();
    QCOMPARE(answerer.Boxes().size(), 1);
    QVERIFY2(answerer.Boxes()[0].details.contains(
                 "c d.txt -> c_d.txt  [konflikt: novější průchod jej přejmenoval znovu]"),
             qPrintable(answerer.Boxes()[0].details));
  }
  QCOMPARE(fixture.Names(), QStringList({"Xa b.txt", "Xa_b.txt", "Xc d.txt"}));

  // The newest, chosen: every file back as the CLI's pass found it, and the
  // history shows it so.
  passes->setCurrentCell(0, 0);
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    history.findChild<QPushButton*>("Vratit")->click();
    QCOMPARE(answerer.Boxes().size(), 1);
  }
  QCOMPARE(fixture.Names(), QStringList({"a b.txt", "a_b.txt", "c d.txt"}));
  QCOMPARE(fixture.Content("c d.txt"), QString("c_d.txt"));
  QCOMPARE(fixture.Content("a_b.txt"), QString("a_b.txt"));
  lines = HistoryLines(history);
  QCOMPARE(lines.size(), 3);
  QVERIFY2(lines[0].startsWith("Vrácení přepisu z 20") && lines[0].endsWith(" | 3 | hotovo"),
           qPrintable(lines[0]));
  QCOMPARE(lines[1], QString("Přidat znaky „X“ před znak číslo „1“ | 3 | vráceno"));
  QCOMPARE(Rows(*details->model()), QStringList({"Xc d.txt | c d.txt | přejmenováno zpět",
                                                 "Xa_b.txt | a_b.txt | přejmenováno zpět",
                                                 "Xa b.txt | a b.txt | přejmenováno zpět"}));
  // The undo's own row offers to do the pass again.
  auto* undo = history.findChild<QPushButton*>("Vratit");
  QCOMPARE(undo->text(), QString("Znovu provést"));
  QVERIFY(undo->isEnabled());
  passes->setCurrentCell(1, 0);
  QCOMPARE(undo->text(), QString("Vrátit"));
  QVERIFY(!history.findChild<QPushButton*>("Vratit")->isEnabled());
  passes->setCurrentCell(0, 0);
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    undo->click();
  }
  QCOMPARE(fixture.Names(), QStringList({"Xa b.txt", "Xa_b.txt", "Xc d.txt"}));
}

// "Vrátit" on the oldest of a directory's kJournalsKept passes takes it
// back, and makes it as recent as its undo: the next pass prunes the one
// after it instead.
void HistoryTest::oldestOfAHundredPassesIsTakenBackAndKept() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  RunCli({"--insert", "X", fixture.DirectoryPath()});
  for (std::size_t k = 1; k < tramsel::kJournalsKept; ++k) {
    const QString name = QStringLiteral("m%1.s").arg(k);
    fixture.MakeFile(name);
    RunCli({"--mask", name, "--insert", "S_", fixture.DirectoryPath()});
  }
  TForm1& form = fixture.Open();
  form.OpenHistory();
  tramsel::HistoryWindow& history = *form.History();
  auto* passes = history.findChild<QTableWidget*>("Passes");
  QCOMPARE(passes->rowCount(), static_cast<int>(tramsel::kJournalsKept));
  const QString pass = "Přidat znaky „X“ před znak číslo „1“ | 1 | ";
  QCOMPARE(HistoryLines(history).last(), pass + "hotovo");
  passes->setCurrentCell(passes->rowCount() - 1, 0);
  {
    MessageBoxAnswerer answerer(Qt::Key_Return);
    history.findChild<QPushButton*>("Vratit")->click();
    QCOMPARE(answerer.Boxes().size(), 1);
  }
  QVERIFY(fixture.Names().contains("a.txt"));
  QVERIFY(!fixture.Names().contains("Xa.txt"));

  fixture.MakeFile("n.s");
  RunCli({"--mask", "n.s", "--insert", "S_", fixture.DirectoryPath()});
  form.OpenHistory();
  const QStringList lines = HistoryLines(*form.History());
  // The passes kept, and the undo with its pass.
  QCOMPARE(lines.size(), static_cast<int>(tramsel::kJournalsKept) + 1);
  QCOMPARE(lines.last(), pass + "vráceno");
  // The pass after it went instead.
  QString masks;
  const QDir journals(fixture.StatePath() + "/tramsel");
  for (const QString& name : journals.entryList(QDir::Files)) {
    QFile journal(journals.filePath(name));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    masks += QString::fromUtf8(journal.readAll());
  }
  QVERIFY(!masks.contains("mask :m1.s\n"));
  QVERIFY(masks.contains("mask :m2.s\n"));
}

QTEST_MAIN(HistoryTest)
void HistoryTest::historyHeadersAndCaptionsFit() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  TForm1& form = fixture.Open();
  fixture.Ui().CoNahradit->setText("a");
  QTest::mouseClick(fixture.Ui().Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({".txt"}));
  PressKey(Qt::Key_H, Qt::ControlModifier);
  tramsel::HistoryWindow* history = form.History();
  QVERIFY(history != nullptr && history->isVisible());
  const auto* passes = history->findChild<QTableWidget*>(QStringLiteral("Passes"));
  QVERIFY(passes != nullptr);
  QCOMPARE(passes->horizontalHeader()->count(), 4);
  QCOMPARE(passes->rowCount(), 1);
  QCOMPARE(tramsel::testing::CaptionsThatDoNotFit(*history), QStringList());
  // The time, the counts and the state are shown whole; only "Co" may cut
  // a long description.
  const QAbstractItemView& view = *passes;  // where Qt makes the hint public
  for (int column : {tramsel::HistoryWindow::kWhen, tramsel::HistoryWindow::kRenamed,
                     tramsel::HistoryWindow::kState}) {
    QVERIFY2(passes->columnWidth(column) >= view.sizeHintForColumn(column),
             qPrintable(QStringLiteral("%1: %2 < %3")
                            .arg(passes->horizontalHeaderItem(column)->text())
                            .arg(passes->columnWidth(column))
                            .arg(view.sizeHintForColumn(column))));
  }
  history->close();
}

// A keyboard alone shows a pass's details: Tab walks the tables and the
// buttons in the order they are seen, and out of each table again.
void HistoryTest::tabReachesTheHistorysButtons() {
  FormFixture fixture;
  for (const char* name : {"a_1", "a 1", "b_2"}) fixture.MakeFile(name);
  TForm1& form = fixture.Open();
  fixture.Ui().CoNahradit->setText("_");
  fixture.Ui().CimNahradit->setText(" ");
  QTest::mouseClick(fixture.Ui().Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"a 1", "a_1", "b 2"}));
  PressKey(Qt::Key_H, Qt::ControlModifier);
  tramsel::HistoryWindow* history = form.History();
  QVERIFY(history != nullptr && history->isVisible());
  history->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(history));
  QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString("Passes"));
  const auto walk = [](int steps) {
    QStringList walked;
    for (int step = 0; step < steps; ++step) {
      PressKey(Qt::Key_Tab);
      walked.append(QApplication::focusWidget()->objectName());
    }
    return walked;
  };
  QCOMPARE(walk(4), QStringList({"Vratit", "Podrobnosti", "Zavrit", "Passes"}));
  PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget()->objectName(), QString("Zavrit"));
  PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget()->objectName(), QString("Podrobnosti"));

  PressKey(Qt::Key_Space, Qt::NoModifier, " ");
  auto* details = history->findChild<QTableView*>("Details");
  QVERIFY(details->isVisible());
  QCOMPARE(Rows(*details->model()),
           QStringList({"a_1 | a 1 | selhalo: soubor s tímto názvem už existuje",
                        "b_2 | b 2 | přejmenováno"}));
  QCOMPARE(walk(5), QStringList({"Zavrit", "Passes", "Details", "Vratit", "Podrobnosti"}));
  history->close();
}

#include "history_test.moc"
