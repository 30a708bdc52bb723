// SPDX-License-Identifier: GPL-3.0-or-later
// The preview: its rows are the lines of `tramsel-cli --dry-run` with the
// same fields, it follows typing and drops a stale result, it shows what a
// pass did with the reasons of the refused renames, and F5, the list's menu
// and Esc open and close it. Where no thread can start, it is computed on
// the window's thread and shown the same way.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <condition_variable>
#include <mutex>

#include "async_task.h"
#include "caption_fit.h"
#include "file_list_box.h"
#include "form_fixture.h"
#include "list_menu.h"
#include "preview_window.h"
#include "qt_text.h"
#include "support/no_threads.h"

using tramsel::testing::FormFixture;
using tramsel::testing::MessageBoxAnswerer;
using tramsel::testing::NoThreads;
using tramsel::testing::PressKey;
using tramsel::testing::TypeText;

namespace {

using Fields = QList<std::pair<QString, QString>>;

// A file to be made in the test folder. The year matters just for the run by date; elsewhere the
// default will do.
struct File {
  QString name;
  int year = 2000;  // last written on 1 January of it, at noon
};

// The preview's rows as the CLI writes its lines.
QStringList RowsAsLines(const tramsel::PreviewModel& model) {
  // A row gives "old -> new  [status]" and leaves out the parts that are empty. So "c.txt" with
  // the status "beze změny" gives "c.txt  [beze změny]", and a plain rename ends after its new
  // name. The two blanks before the bracket are part of the format.
  QStringList lines;
  for (int row = 0; row < model.rowCount(); ++row) {
    const auto cell = [&](int column) { return model.index(row, column).data().toString(); };
    QString line = cell(tramsel::PreviewModel::kOldName);
    const QString new_name = cell(tramsel::PreviewModel::kNewName);
    const QString status = cell(tramsel::PreviewModel::kStatus);
    if (!new_name.isEmpty()) line += " -> " + new_name;
    if (!status.isEmpty()) line += "  [" + status + "]";
    lines.append(line);
  }
  return lines;
}

// Opens the preview, its model checked by Qt's tester through every change
// from then on.
tramsel::PreviewWindow* OpenPreview(TForm1& form) {
  PressKey(Qt::Key_F5);
  auto* preview = form.findChild<tramsel::PreviewWindow*>();
  if (preview == nullptr) return nullptr;
  auto* model = preview->findChild<tramsel::PreviewModel*>();
  if (model == nullptr) return nullptr;
  new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                               model);
  if (!QTest::qWaitFor([&] { return preview->Settled(); }, 10000)) return nullptr;
  return preview;
}

}  // namespace

// Lets the list travel through a test data column. It has to stand at global scope and ahead of
// the first use of the column.
Q_DECLARE_METATYPE(QList<File>)

class PreviewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void rowsAreTheCliDryRunLines_data();
  void rowsAreTheCliDryRunLines();
  void followsTypingAndDropsAStaleResult();
  void aStaleResultIsDropped();
  void withoutThreadsAStaleResultIsDropped();
  void withoutThreadsThePreviewFollowsTyping();
  void pauseFollowsTheCost_data();
  void pauseFollowsTheCost();
  void showsWhatAPassDid();
  void opensFromTheListMenuAndEscCloses();
  void tabReachesTheSwitches();
  void namesShareTheTableAsShown();
  void userWidthsOutlastScrollBars();
  void headerAndChoicesFitTheirBoxes();
  void opensBesideTheWindow_data();
  void opensBesideTheWindow();

 private:
  // Removes the folder with the copied program when the test object goes, so the copy stays
  // available to all rows.
  QTemporaryDir programs_;
  QString cli_;
};

// tramsel-cli under this program's name, so that both pass over the same
// own executable.
void PreviewTest::initTestCase() {
  // The pass treats a file named like its own program specially, and that name comes from the
  // running executable. Under this name the CLI sees the same file as its own as the window does.
  cli_ = programs_.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  QVERIFY(QFile::copy(QStringLiteral(TRAMSEL_CLI_PATH), cli_));
  // The copy has to be executable or QProcess could not start it.
  QVERIFY(QFile::setPermissions(cli_, QFile::ReadOwner | QFile::ExeOwner));
}

// Each row gives the same job twice: as fields of the form and as options of the CLI. A change to
// one side needs the same change to the other.
void PreviewTest::rowsAreTheCliDryRunLines_data() {
  QTest::addColumn<QList<File>>("files");
  QTest::addColumn<Fields>("fields");
  QTest::addColumn<bool>("by_date");
  QTest::addColumn<QStringList>("options");
  const QString own = QFileInfo(QCoreApplication::applicationFilePath()).fileName();

  // "a_1.txt" wants the name "a 1.txt", which is taken, while "b_2.txt" finds its new name free.
  // The last name holds a character that reverses the text direction, so both programs have to
  // show it in the same way.
  QList<File> conflicts{
      {"a_1.txt"}, {"a 1.txt"}, {"b_2.txt"}, {"b-2.txt"}, {"bidi\u202Ename_x.txt"}};
#ifndef _WIN32
  conflicts.insert(4, {"tab\tin_name.txt"});  // Windows allows no control character in names
#endif
  QTest::newRow("conflicts") << conflicts << Fields{{"CoNahradit", "_"}, {"CimNahradit", " "}}
                             << false << QStringList{"--replace", "_", "--with", " "};
  QTest::newRow("own executable") << QList<File>{{own}, {"x.txt"}}
                                  << Fields{{"CoNahradit", "x"}, {"CimNahradit", "y"}} << false
                                  << QStringList{"--replace", "x", "--with", "y"};
  // The new name would have 300 characters and ".txt", 304 in all, beyond the 255 that common file
  // systems allow.
  QTest::newRow("name too long") << QList<File>{{"a.txt"}, {"b.txt"}}
                                 << Fields{{"CoNahradit", "a"}, {"CimNahradit", QString(300, 'x')}}
                                 << false
                                 << QStringList{"--replace", "a", "--with", QString(300, 'x')};
  // The form also has a replacement and a deletion filled in, but the CLI gets just the series.
  // Equal lines mean that the series sets the other fields aside.
  QTest::newRow("series with its reset")
      << QList<File>{{"c.txt"}, {"a.txt"}, {"b.jpg"}, {"foto2.txt"}}
      << Fields{{"ZapisRadu", "foto"}, {"CoNahradit", "a"}, {"LabeledEdit1", "1"}} << false
      << QStringList{"--series", "foto"};
  // The colon is not allowed in a name, so the CLI writes to its error stream and the preview has
  // to show its warning.
  QTest::newRow("warning") << QList<File>{{"x-a.txt"}, {"y.txt"}}
                           << Fields{{"CoPredFrontBack", ":"}, {"ZamenABFrontBack", "1"}} << false
                           << QStringList{"--before-frontback", ":", "--frontback"};
  // The years run against the order of the names, and "Name1.jpg" already has a name of the kind
  // the pass hands out. The program's own file is the oldest of the four.
  QTest::newRow("by date") << QList<File>{{"new.jpg", 2010},
                                          {"old.jpg", 2008},
                                          {"Name1.jpg", 2020},
                                          {own, 2001}}
                           << Fields{{"NameS", "Name"}} << true << QStringList{"--by-date", "Name"};
}

// Fills the form, reads the preview, runs the CLI over the same folder and compares rows, summary
// and warning. Both sides read the same untouched files, as neither of them renames anything.
void PreviewTest::rowsAreTheCliDryRunLines() {
  QFETCH(QList<File>, files);
  QFETCH(Fields, fields);
  QFETCH(bool, by_date);
  QFETCH(QStringList, options);
  FormFixture fixture;
  for (const File& file : files) {
    fixture.MakeFile(file.name, QDateTime(QDate(file.year, 1, 1), QTime(12, 0)));
  }
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  for (const auto& [name, text] : fields) {
    // The check box has no text to set, so its mere presence among the fields checks it, whatever
    // the value beside it.
    if (name == "ZamenABFrontBack") {
      ui.ZamenABFrontBack->setChecked(true);
    } else {
      form.findChild<QLineEdit*>(name)->setText(text);
    }
  }
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  if (by_date) {
    preview->findChild<QCheckBox*>("ByDate")->setChecked(true);
    // The switch starts a new calculation, so the rows have to be awaited again before they are
    // read.
    QTRY_VERIFY(preview->Settled());
  }

  QProcess cli;
  // The arguments go as a list and not through a shell, so a lone blank as the replacement arrives
  // intact.
  cli.start(cli_, QStringList{"--dry-run"} + options + QStringList{fixture.DirectoryPath()});
  QVERIFY(cli.waitForFinished(20000));
  QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split('\n');
  // The output ends with a line break, so the split leaves an empty last piece. With that gone,
  // the next piece from the end is the summary, and what remains are the rows.
  QCOMPARE(lines.takeLast(), QString());
  const QString summary = lines.takeLast();
  const QString errors = QString::fromUtf8(cli.readAllStandardError()).trimmed();

  QCOMPARE(RowsAsLines(preview->Model()), lines);
  QCOMPARE(preview->findChild<QLabel*>("Summary")->text(), summary);
  const QLabel* warning = preview->findChild<QLabel*>("Warning");
  // The warning has to be visible exactly when the CLI wrote an error, so a warning without cause
  // fails as well.
  QCOMPARE(warning->isVisible(), !errors.isEmpty());
  if (!errors.isEmpty()) QCOMPARE(warning->text(), errors);
  // A preview renames nothing.
  QStringList names;
  for (const File& file : files) names.append(file.name);
  // Names gives the folder's files in a case-sensitive order, so the expected list is sorted the
  // same way.
  names.sort(Qt::CaseSensitive);
  QCOMPARE(fixture.Names(), names);
}

void PreviewTest::followsTypingAndDropsAStaleResult() {
  FormFixture fixture;
  fixture.MakeFile("a_b.txt");
  fixture.MakeFile("c.txt");
  TForm1& form = fixture.Open();
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  QCOMPARE(RowsAsLines(preview->Model()),
           QStringList({"a_b.txt  [beze změny]", "c.txt  [beze změny]"}));
  // Two files computed in far less than the longest pause: the next change
  // waits less.
  QVERIFY(preview->Pause() < tramsel::kLongestPreviewPause);

  QSignalSpy shown(preview, &tramsel::PreviewWindow::Shown);
  // The preview took the focus when it opened; the user goes back to the form.
  form.activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), &form);
  fixture.Ui().CoNahradit->setFocus();
  TypeText("_");
  fixture.Ui().CimNahradit->setFocus();
  TypeText("-");
  QCOMPARE(fixture.Ui().CoNahradit->text(), QString("_"));
  QCOMPARE(fixture.Ui().CimNahradit->text(), QString("-"));
  QTRY_VERIFY(preview->Settled());
  QCOMPARE(RowsAsLines(preview->Model()),
           QStringList({"a_b.txt -> a-b.txt", "c.txt  [beze změny]"}));
  // The keys came faster than the pause: one result, of the last state.
  QCOMPARE(shown.size(), 1);

  fixture.Ui().RadioGroup1->SetItemIndex(2);
  QTRY_VERIFY(preview->Settled());
  QCOMPARE(RowsAsLines(preview->Model()), QStringList({"a_b.txt -> A-B.TXT", "c.txt -> C.TXT"}));
  QCOMPARE(fixture.Names(), QStringList({"a_b.txt", "c.txt"}));
}

// A piece that a newer one replaced is told to stop, and what it made
// never reaches the user-interface thread.
void PreviewTest::aStaleResultIsDropped() {
  tramsel::AsyncTask task;
  std::mutex mutex;
  std::condition_variable changed;
  bool first_running = false;
  bool first_saw_stop = false;
  QStringList delivered;
  // The work runs on another thread and returns a function that is to run on this one. This first
  // piece reports that it is running and then stays in its wait until it is told to stop.
  task.Start([&](const std::atomic<bool>& stop) -> std::function<void()> {
    std::unique_lock lock(mutex);
    first_running = true;
    changed.notify_all();
    // The wait gives up the lock while it sleeps, so the test can take it. Setting the stop flag
    // does not wake this condition, so the test has to notify it after the second Start.
    changed.wait(lock, [&] { return stop.load(); });
    first_saw_stop = true;
    return [&] { delivered.append("first"); };
  });
  {
    std::unique_lock lock(mutex);
    // Makes sure that the second Start replaces a piece that is already running and not one that
    // has yet to begin.
    changed.wait(lock, [&] { return first_running; });
  }
  task.Start([&](const std::atomic<bool>&) -> std::function<void()> {
    return [&] { delivered.append("second"); };
  });
  {
    // Taking the lock first means that the piece is either asleep and gets the call, or has yet to
    // look at the flag and finds it set. Without the lock the call could fall between the look and
    // the sleep and be lost.
    const std::lock_guard lock(mutex);
    changed.notify_all();
  }
  // The wait also runs the event loop, which is what brings a finished piece's function to this
  // thread.
  QTRY_VERIFY(!task.Busy());
  QVERIFY(first_saw_stop);
  QCOMPARE(delivered, QStringList({"second"}));
}

// Without a thread a piece runs within Start, but its result still comes
// through the event queue: a piece started before it arrived makes it stale.
void PreviewTest::withoutThreadsAStaleResultIsDropped() {
  const NoThreads no_threads;
  tramsel::AsyncTask task;
  QStringList ran;
  QStringList delivered;
  const auto piece = [&](const QString& name) {
    return [&, name](const std::atomic<bool>&) -> std::function<void()> {
      ran.append(name);
      return [&, name] { delivered.append(name); };
    };
  };
  task.Start(piece("first"));
  QCOMPARE(ran, QStringList({"first"}));
  QVERIFY(delivered.isEmpty());
  QVERIFY(task.Busy());
  task.Start(piece("second"));
  QVERIFY(task.Wait());
  QCOMPARE(ran, QStringList({"first", "second"}));
  QCOMPARE(delivered, QStringList({"second"}));
  QCOMPARE(no_threads.Refused(), std::size_t{2});
}

void PreviewTest::withoutThreadsThePreviewFollowsTyping() {
  FormFixture fixture;
  fixture.MakeFile("a_b.txt");
  fixture.MakeFile("c.txt");
  TForm1& form = fixture.Open();
  const NoThreads no_threads;
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  QCOMPARE(RowsAsLines(preview->Model()),
           QStringList({"a_b.txt  [beze změny]", "c.txt  [beze změny]"}));
  const std::size_t refused_at_open = no_threads.Refused();
  QVERIFY(refused_at_open > 0);

  fixture.Ui().CoNahradit->setText("_");
  fixture.Ui().CimNahradit->setText("-");
  QTRY_COMPARE(RowsAsLines(preview->Model()),
               QStringList({"a_b.txt -> a-b.txt", "c.txt  [beze změny]"}));
  QVERIFY(preview->Settled());
  QVERIFY(no_threads.Refused() > refused_at_open);
  QCOMPARE(fixture.Names(), QStringList({"a_b.txt", "c.txt"}));
}

void PreviewTest::pauseFollowsTheCost_data() {
  QTest::addColumn<QString>("last_folder");  // empty: nothing computed yet
  QTest::addColumn<int>("last_took_ms");
  QTest::addColumn<int>("entries");
  QTest::addColumn<int>("pause_ms");
  // A folder not computed yet: the estimate from its entries.
  QTest::newRow("few entries, not computed") << QString() << 0 << 2 << 10;
  QTest::newRow("50,000 entries, not computed") << QString() << 0 << 50000 << 65;
  QTest::newRow("a million entries, not computed") << QString() << 0 << 1000000 << 150;
  // The folder computed before: what that took.
  QTest::newRow("computed at once") << "/a" << 3 << 1000000 << 10;
  QTest::newRow("computed in 60 ms") << "/a" << 60 << 10 << 60;
  QTest::newRow("computed in 1.1 s") << "/a" << 1100 << 1000000 << 150;
  // Another folder's cost says nothing of this one.
  QTest::newRow("another folder computed at once") << "/b" << 3 << 1000000 << 150;
  QTest::newRow("another folder computed slowly") << "/b" << 1100 << 2 << 10;
}

void PreviewTest::pauseFollowsTheCost() {
  QFETCH(QString, last_folder);
  QFETCH(int, last_took_ms);
  QFETCH(int, entries);
  QFETCH(int, pause_ms);
  std::optional<tramsel::PreviewCost> last;
  if (!last_folder.isEmpty()) {
    last = tramsel::PreviewCost{tramsel::FromQString(last_folder),
                                std::chrono::milliseconds(last_took_ms)};
  }
  QCOMPARE(tramsel::PreviewPause(last, U"/a", static_cast<std::size_t>(entries)).count(), pause_ms);
}

void PreviewTest::showsWhatAPassDid() {
  FormFixture fixture;
  fixture.MakeFile("a_1.txt");
  fixture.MakeFile("a 1.txt");
  fixture.MakeFile("b_2.txt");
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("_");
  ui.CimNahradit->setText(" ");
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  auto* problems_only = preview->findChild<QCheckBox*>("ProblemsOnly");
  QVERIFY(!problems_only->isChecked());
  QCOMPARE(RowsAsLines(preview->Model()).size(), 3);

  MessageBoxAnswerer answerer;
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QCOMPARE(fixture.Names(), QStringList({"a 1.txt", "a_1.txt", "b 2.txt"}));
  QVERIFY(answerer.Boxes().isEmpty());
  // The refused rename first, with its reason; the fields the pass emptied
  // do not replace what it did.
  QTest::qWait(2 * tramsel::kLongestPreviewPause.count());
  QVERIFY(problems_only->isChecked());
  QCOMPARE(RowsAsLines(preview->Model()),
           QStringList({"a_1.txt -> a 1.txt  [selhalo: soubor s tímto názvem už existuje]"}));
  QCOMPARE(preview->findChild<QLabel*>("Summary")->text(),
           QString("Přejmenováno: 1, beze změny: 1, selhalo: 1."));
  QVERIFY(preview->findChild<QLabel*>("Heading")->isVisible());
  problems_only->setChecked(false);
  QCOMPARE(RowsAsLines(preview->Model()),
           QStringList({"a 1.txt  [beze změny]",
                        "a_1.txt -> a 1.txt  [selhalo: soubor s tímto názvem už existuje]",
                        "b_2.txt -> b 2.txt"}));

  // The next change shows the fields as they stand again.
  ui.CoNahradit->setText("z");
  QTRY_VERIFY(preview->Settled() && !preview->findChild<QLabel*>("Heading")->isVisible());
  QCOMPARE(
      RowsAsLines(preview->Model()),
      QStringList({"a 1.txt  [beze změny]", "a_1.txt  [beze změny]", "b 2.txt  [beze změny]"}));
}

void PreviewTest::opensFromTheListMenuAndEscCloses() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  TForm1& form = fixture.Open();
  // The preview is made when it is first opened, so the form has none at start.
  QVERIFY(form.findChild<tramsel::PreviewWindow*>() == nullptr);

  QMenu& menu = form.ListMenu().Menu();
  // Sends the right-click from the event loop, which the wait below keeps running. The references
  // it captures stay valid, as that wait is in the same function.
  QTimer::singleShot(0, [&] {
    // The rectangle is in the coordinates of the viewport, so the event goes to the viewport and
    // not to the list itself.
    const QRect first =
        fixture.Ui().FileListBox1->visualRect(fixture.Ui().FileListBox1->model()->index(0, 0));
    QWidget* viewport = fixture.Ui().FileListBox1->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, first.center(),
                            viewport->mapToGlobal(first.center()));
    QApplication::sendEvent(viewport, &event);
  });
  QTRY_VERIFY(menu.isVisible());
  QStringList entries;
  for (const QAction* action : menu.actions()) entries.append(action->text());
  QCOMPARE(entries.first(), QString("Náhled přejmenování…"));
  // Triggering an action from code does not close its menu as a click would, so the menu is closed
  // by hand.
  menu.actions().first()->trigger();
  menu.close();

  auto* preview = form.findChild<tramsel::PreviewWindow*>();
  QVERIFY(preview != nullptr);
  QTRY_VERIFY(preview->isVisible());
  QCOMPARE(preview->windowTitle(), QString("Náhled přejmenování"));
  // The form has to stay usable while the preview is open, since the preview follows what is typed
  // there.
  QVERIFY(!preview->isModal());
  QTRY_VERIFY(preview->Settled());

  preview->activateWindow();
  // Esc goes to the active window, so the preview has to be active first, or the form would get
  // the key.
  QVERIFY(QTest::qWaitForWindowActive(preview));
  PressKey(Qt::Key_Escape);
  QTRY_VERIFY(!preview->isVisible());
  QVERIFY(form.isVisible());
  QCOMPARE(fixture.Names(), QStringList({"a.txt"}));
}

// A keyboard alone switches the preview to "Dle vzniku": Tab walks the
// switches and the table in the order they are seen, and out of the table
// again.
void PreviewTest::tabReachesTheSwitches() {
  FormFixture fixture;
  fixture.MakeFile("a.txt", QDateTime(QDate(2002, 1, 1), QTime(12, 0)));
  fixture.MakeFile("b.txt", QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
  TForm1& form = fixture.Open();
  fixture.Ui().NameS->setText("x");
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  preview->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(preview));
  auto* table = preview->findChild<QTableView*>("Table");
  table->setFocus(Qt::MouseFocusReason);
  QCOMPARE(QApplication::focusWidget(), table);
  QStringList walked;
  for (int step = 0; step < 4; ++step) {
    PressKey(Qt::Key_Tab);
    walked.append(QApplication::focusWidget()->objectName());
  }
  QCOMPARE(walked, QStringList({"ProblemsOnly", "ByDate", "Photos", "Table"}));
  PressKey(Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QString("Photos"));
  PressKey(Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QString("ByDate"));

  QCOMPARE(RowsAsLines(preview->Model()),
           QStringList({"a.txt  [beze změny]", "b.txt  [beze změny]"}));
  PressKey(Qt::Key_Space, Qt::NoModifier, " ");
  QVERIFY(preview->findChild<QCheckBox*>("ByDate")->isChecked());
  QTRY_VERIFY(preview->Settled() && preview->Model().Result()->by_date);
  QCOMPARE(RowsAsLines(preview->Model()), QStringList({"b.txt -> x1.txt", "a.txt -> x2.txt"}));
  QCOMPARE(fixture.Names(), QStringList({"a.txt", "b.txt"}));
}

// The names take two thirds of the table as it is on the screen, also
// when the window is shown at its own width and never resized after: its
// table's width is settled only after the window's.
void PreviewTest::namesShareTheTableAsShown() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  TForm1& form = fixture.Open();
  // Past the screen's left edge: room at its right for the whole preview.
  const QRect area = form.screen()->availableGeometry();
  form.move(area.right() + 1 - form.frameGeometry().width() - tramsel::PreviewWindow::kWidth - 40,
            area.top());
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  QCOMPARE(preview->width(), int(tramsel::PreviewWindow::kWidth));
  const auto* table = preview->findChild<QTableView*>("Table");
  const int third = table->viewport()->width() / 3;
  QVERIFY(third > 100);
  QCOMPARE(table->horizontalHeader()->sectionSize(tramsel::PreviewModel::kOldName), third);
  QCOMPARE(table->horizontalHeader()->sectionSize(tramsel::PreviewModel::kNewName), third);
}

// A filter that takes the vertical scroll bar away, and brings it back,
// changes the table's width on screen, not the room the columns share.
void PreviewTest::userWidthsOutlastScrollBars() {
  FormFixture fixture;
  for (int i = 0; i < 60; ++i) fixture.MakeFile(QString("f_%1.txt").arg(i));
  fixture.MakeFile("f 1.txt");
  TForm1& form = fixture.Open();
  fixture.Ui().CoNahradit->setText("_");
  fixture.Ui().CimNahradit->setText(" ");
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  const auto* table = preview->findChild<QTableView*>("Table");
  QHeaderView* header = table->horizontalHeader();
  QTRY_VERIFY(preview->Settled() && table->verticalScrollBar()->isVisible());
  const int shared = header->sectionSize(tramsel::PreviewModel::kOldName);
  header->resizeSection(tramsel::PreviewModel::kOldName, shared / 2);
  auto* problems_only = preview->findChild<QCheckBox*>("ProblemsOnly");
  for (const bool only : {true, false}) {
    problems_only->setChecked(only);
    QTRY_COMPARE(table->verticalScrollBar()->isVisible(), !only);
    QTest::qWait(50);  // the resizes that follow
    QCOMPARE(header->sectionSize(tramsel::PreviewModel::kOldName), shared / 2);
  }
}

void PreviewTest::opensBesideTheWindow_data() {
  QTest::addColumn<bool>("form_at_left_edge");
  QTest::newRow("right of it") << true;
  QTest::newRow("left of it, where the right has no room") << false;
}

// Puts the form at one edge of the screen and expects the preview on the other side, with equal
// tops, no overlap and all of it within the usable area.
void PreviewTest::opensBesideTheWindow() {
  QFETCH(bool, form_at_left_edge);
  FormFixture fixture;
  TForm1& form = fixture.Open();
  const QRect area = form.screen()->availableGeometry();
  // QRect's right is the last column inside, hence the + 1: with an area from 0 to 1919 and a
  // frame 350 wide, the form starts at 1570 and ends at 1919.
  form.move(form_at_left_edge ? area.left() : area.right() - form.frameGeometry().width() + 1,
            area.top());
  form.OpenPreview();
  auto* preview = form.findChild<tramsel::PreviewWindow*>();
  QTRY_VERIFY(preview->isVisible());
  // Both rectangles include the window frames, so frames that overlap would fail the check too.
  const QRect outer = form.frameGeometry();
  const QRect beside = preview->frameGeometry();
  QVERIFY(!beside.intersects(outer));
  QVERIFY(area.contains(beside));
  QCOMPARE(beside.top(), outer.top());
  // One comparison serves both rows: the preview is to the right exactly when the form is at the
  // left edge.
  QCOMPARE(beside.left() > outer.left(), form_at_left_edge);
}

QTEST_MAIN(PreviewTest)
void PreviewTest::headerAndChoicesFitTheirBoxes() {
  FormFixture fixture;
  fixture.MakeFile("a_b.txt");
  TForm1& form = fixture.Open();
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  const auto* header = preview->findChild<QTableView*>("Table")->horizontalHeader();
  QCOMPARE(header->count(), 3);
  QCOMPARE(tramsel::testing::CaptionsThatDoNotFit(*preview), QStringList());
}

#include "preview_test.moc"
