// SPDX-License-Identifier: GPL-3.0-or-later
// Long work in the window: a pass stopped from its progress dialog ends
// journaled as stopped and is taken back whole; short work shows no dialog;
// a journal that can take no more stops the work, and its box says why;
// without a journal the window asks first, and "Ne" renames nothing; where
// no thread can start, the work runs on the window's thread to the same end.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "file_list_box.h"
#include "form_fixture.h"
#include "internal/journal_shelf.h"
#include "long_work.h"
#include "qt_text.h"
#include "rename/file_system.h"
#include "rename/journal.h"
#include "rename/undo.h"
#include "support/no_threads.h"
#include "waiting_file_system.h"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

using tramsel::testing::FormFixture;
using tramsel::testing::ListedNames;
using tramsel::testing::MessageBoxAnswerer;
using tramsel::testing::NoThreads;
using tramsel::testing::VisibleProgressDialog;
using tramsel::testing::WaitingFileSystem;

namespace {

// The journals of the listed directory, newest first.
std::vector<tramsel::JournalEntry> JournalsHere(tramsel::JournalShelf& shelf) {
  tramsel::FileIdentity here;
  if (tramsel::internal::CurrentDirectoryIdentity(here)) return {};
  if (tramsel::internal::ReadJournalFolder(shelf)) return {};
  std::vector<tramsel::JournalEntry> entries;
  for (const tramsel::JournalEntry* entry :
       tramsel::internal::EntriesOf(shelf, here, tramsel::FromQString(QDir::currentPath()))) {
    entries.push_back(*entry);
  }
  return entries;
}

// The disk, counting the renames asked for on the thread that made it.
class ThreadNotingFileSystem final : public tramsel::FileSystem {
 public:
  std::error_code Identity(const tramsel::Text& name, tramsel::FileIdentity& identity) override {
    return disk_.Identity(name, identity);
  }
  tramsel::RenameResult RenameNative(tramsel::NativeView old_name,
                                     tramsel::NativeView new_name) override {
    const std::lock_guard lock(mutex_);
    ++renames_;
    if (std::this_thread::get_id() == maker_) ++renames_here_;
    return disk_.RenameNative(old_name, new_name);
  }
  std::int32_t LastWriteNative(tramsel::NativeView name) override {
    return disk_.LastWriteNative(name);
  }

  int Renames() {
    const std::lock_guard lock(mutex_);
    return renames_;
  }
  int RenamesHere() {
    const std::lock_guard lock(mutex_);
    return renames_here_;
  }

 private:
  tramsel::DiskFileSystem disk_;
  const std::thread::id maker_ = std::this_thread::get_id();
  std::mutex mutex_;
  int renames_ = 0;
  int renames_here_ = 0;
};

}  // namespace

class ProgressTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void stoppedPassIsTakenBackWhole_data();
  void stoppedPassIsTakenBackWhole();
  void shortPassShowsNoDialog();
  void journalThatFailsHalfwaySaysWhy_data();
  void journalThatFailsHalfwaySaysWhy();
  void noJournalAsksFirst_data();
  void noJournalAsksFirst();
  void journalThatCannotBeFinishedIsShown();
  void withoutThreadsTheWorkRunsHere_data();
  void withoutThreadsTheWorkRunsHere();
};

void ProgressTest::stoppedPassIsTakenBackWhole_data() {
  QTest::addColumn<bool>("by_date");
  QTest::addColumn<QStringList>("after");
  // Six files with the stop landing during the fourth rename: a1 to a4 are renamed, a5 and a6 keep
  // their names.
  QTest::newRow("pass") << false
                        << QStringList{"a5.txt", "a6.txt", "b1.txt", "b2.txt", "b3.txt", "b4.txt"};
  QTest::newRow("rename by date") << true << QStringList{"Name1.txt", "Name2.txt", "Name3.txt",
                                                         "Name4.txt", "a5.txt",    "a6.txt"};
}

void ProgressTest::stoppedPassIsTakenBackWhole() {
  QFETCH(bool, by_date);
  QFETCH(QStringList, after);
  FormFixture fixture;
  const QStringList before = {"a1.txt", "a2.txt", "a3.txt", "a4.txt", "a5.txt", "a6.txt"};
  for (int i = 0; i < before.size(); ++i) {
    fixture.MakeFile(before[i], QDateTime(QDate(2001 + i, 1, 1), QTime(12, 0)));
  }
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("a");
  ui.CimNahradit->setText("b");
  WaitingFileSystem files(4);
  fixture.UseFileSystem(&files);

  // The fourth rename waits; "Zastavit" is pressed while it does.
  bool dialog_seen = false;
  QString dialog_text;
  QTimer stopper;
  connect(&stopper, &QTimer::timeout, [&] {
    QProgressDialog* dialog = VisibleProgressDialog();
    if (dialog == nullptr || !files.Waiting() || dialog_seen) return;
    dialog_seen = true;
    dialog_text = dialog->labelText();
    QVERIFY(dialog->isModal());
    auto* stop = dialog->findChild<QPushButton*>();
    QVERIFY(stop != nullptr);
    QCOMPARE(stop->text(), QString("Zastavit"));
    stop->click();
    files.Release();
  });
  stopper.start(20);
  MessageBoxAnswerer answerer;
  QTest::mouseClick(by_date ? ui.dle_vzniku : ui.Button1, Qt::LeftButton);
  fixture.UseFileSystem(nullptr);

  QVERIFY(dialog_seen);
  QCOMPARE(dialog_text, QString("Přejmenovávám… 3 z 6"));
  // The rename in flight was made, then the pass stopped.
  QCOMPARE(fixture.Names(), after);
  QStringList listed = ListedNames(*ui.FileListBox1);  // in the list's order
  listed.sort(Qt::CaseSensitive);
  QCOMPARE(listed, after);
  // The pass empties its fields as ever; the rename by date touches none.
  QCOMPARE(ui.CoNahradit->text().isEmpty(), !by_date);
  // The one box says that it stopped, instead of "Přepis dokončen...".
  QCOMPARE(answerer.Boxes().size(), 1);
  QCOMPARE(answerer.Boxes()[0].title, QString("Tramsel"));
  QCOMPARE(answerer.Boxes()[0].text,
           QString("Přepis zastaven po 4 z 6 souborů. Zpět jej vezme Ctrl+Z."));

  tramsel::JournalShelf shelf;
  const std::vector<tramsel::JournalEntry> journals = JournalsHere(shelf);
  QCOMPARE(journals.size(), std::size_t{1});
  QVERIFY(journals[0].finished);
  QVERIFY(journals[0].tally.stopped);
  QCOMPARE(journals[0].tally.renamed, std::size_t{4});

  tramsel::Journal pass;
  tramsel::JournalProblem problem;
  QCOMPARE(tramsel::Journal::Read(journals[0].path, pass, problem), tramsel::JournalDefect::kNone);
  tramsel::DiskFileSystem disk;
  const tramsel::UndoResult undo = tramsel::RunUndo(pass, disk);
  QVERIFY(!undo.end.stopped);
  QCOMPARE(fixture.Names(), before);
  for (const QString& name : before) QCOMPARE(fixture.Content(name), name);
}

void ProgressTest::shortPassShowsNoDialog() {
  FormFixture fixture;
#ifndef _WIN32
  // The journal's syncs in memory where the system has a folder there: on a
  // busy disk they alone could outlast the dialog's delay.
  QTemporaryDir memory_state(QStringLiteral("/dev/shm/tramsel-state-XXXXXX"));
  if (memory_state.isValid()) qputenv("XDG_STATE_HOME", memory_state.path().toUtf8());
#endif
  fixture.MakeFile("a_b.txt");
  fixture.MakeFile("c_d.txt");
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("_");
  ui.CimNahradit->setText("-");
  bool dialog_seen = false;
  QTimer watcher;
  connect(&watcher, &QTimer::timeout, [&] { dialog_seen |= VisibleProgressDialog() != nullptr; });
  watcher.start(1);
  MessageBoxAnswerer answerer;
  QElapsedTimer click;
  click.start();
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  const std::chrono::milliseconds took(click.elapsed());
  QCOMPARE(fixture.Names(), QStringList({"a-b.txt", "c-d.txt"}));
  QVERIFY(answerer.Boxes().isEmpty());
  // The whole handler is longer than the work in it: where it ended sooner
  // than the dialog's delay, the work did too, and no dialog may show.
  if (took >= tramsel::LongWork::kDialogDelay) {
    QSKIP(qPrintable(QStringLiteral("the pass took %1 ms, the dialog may show after %2 ms")
                         .arg(took.count())
                         .arg(tramsel::LongWork::kDialogDelay.count())));
  }
  QVERIFY(!dialog_seen);
}

void ProgressTest::journalThatFailsHalfwaySaysWhy_data() {
  QTest::addColumn<QString>("work");
  QTest::addColumn<QString>("stopped");  // the box's first sentences
  QTest::addColumn<QString>("prefix");   // of the names the work made
  QTest::addColumn<QString>("why");      // what stopped
  QTest::addColumn<QString>("also");     // what the box says after the reason
  // Ctrl+Z meets the full folder again: the box says what takes it back.
  const QString pass_stopped =
      "Přepis zastaven po 1024 z 3000 souborů, přejmenováno 1024. Zpět jej vezme „tramsel-cli "
      "--undo --no-journal“, nebo Ctrl+Z, až půjde do složky záznamů zapisovat.";
  QTest::newRow("pass") << "pass" << pass_stopped << "g"
                        << "přejmenování"
                        << "";
  QTest::newRow("rename by date") << "by date" << pass_stopped << "Name"
                                  << "přejmenování"
                                  << "";
  // The mark on the pass's journal cannot be written either.
  QTest::newRow("undo")
      << "undo"
      << "Vracení zastaveno po 1024 z 3000 přejmenování. Zbytek vrátí „tramsel-cli --undo "
         "--no-journal“, nebo další Ctrl+Z, až půjde do složky záznamů zapisovat."
      << "f"
      << "vracení"
      << "\n\nZáznam „%1“ nelze označit jako vrácený: soubor by byl větší, než je dovoleno. "
         "Příští vrácení jej nabídne znovu.";
}

// A journal whose file may grow no further (as on a full disk; here a limit
// of the file size) takes the first part and refuses the second: the work
// stops after the first part, and its box gives the reason in the words of
// tramsel-cli.
void ProgressTest::journalThatFailsHalfwaySaysWhy() {
#ifdef _WIN32
  QSKIP("Windows has no limit of a process's file size");
#else
  QFETCH(QString, work);
  QFETCH(QString, stopped);
  QFETCH(QString, prefix);
  QFETCH(QString, why);
  QFETCH(QString, also);
  FormFixture fixture;
  for (int i = 0; i < 3000; ++i)
    fixture.MakeFile(QStringLiteral("f%1.txt").arg(i, 4, 10, QChar('0')));
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("f");
  ui.CimNahradit->setText("g");
  // "Vrátit" in the undo's question is its default button.
  MessageBoxAnswerer answerer(Qt::Key_Return);
  if (work == "undo") {
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QCOMPARE(fixture.Names().filter(QRegularExpression("^g")).size(), 3000);
  }

  // A part's 1024 records are about 33 KB: the first fits, the second not.
  rlimit limit{};
  QVERIFY(getrlimit(RLIMIT_FSIZE, &limit) == 0);
  const rlimit before = limit;
  limit.rlim_cur = 48 * 1024;
  const auto on_size_limit = std::signal(SIGXFSZ, SIG_IGN);
  QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
  {
    const auto restore = qScopeGuard([&] {
      setrlimit(RLIMIT_FSIZE, &before);
      std::signal(SIGXFSZ, on_size_limit);
    });
    if (work == "pass") QTest::mouseClick(ui.Button1, Qt::LeftButton);
    if (work == "by date") QTest::mouseClick(ui.dle_vzniku, Qt::LeftButton);
    if (work == "undo") form.UndoLastPass();
  }

  QStringList journals = QDir(fixture.StatePath() + "/tramsel").entryList(QDir::Files, QDir::Name);
  QCOMPARE(journals.size(), work == "undo" ? 2 : 1);
  const QString journal = fixture.StatePath() + "/tramsel/" + journals.last();
  if (!also.isEmpty()) also = also.arg(fixture.StatePath() + "/tramsel/" + journals.first());
  QCOMPARE(answerer.Boxes().size(), work == "undo" ? 2 : 1);
  QCOMPARE(answerer.Boxes().last().text,
           stopped + "\n\nZáznam pro vrácení „" + journal +
               "“ nelze dál zapisovat: soubor by byl větší, než je dovoleno; " + why +
               " se zastavilo." + also);
  QCOMPARE(fixture.Names().filter(QRegularExpression("^" + prefix)).size(), 1024);
#endif
}

void ProgressTest::noJournalAsksFirst_data() {
  QTest::addColumn<bool>("by_date");
  QTest::addColumn<bool>("yes");
  QTest::addColumn<QStringList>("after");
  // The answer decides the result: "Ne" leaves the names as they were, "Ano" gives the same names
  // as a pass with a journal.
  QTest::newRow("pass, Ne") << false << false << QStringList({"a_b.txt", "c_d.txt"});
  QTest::newRow("pass, Ano") << false << true << QStringList({"a-b.txt", "c-d.txt"});
  QTest::newRow("by date, Ne") << true << false << QStringList({"a_b.txt", "c_d.txt"});
  QTest::newRow("by date, Ano") << true << true << QStringList({"Name1.txt", "Name2.txt"});
}

void ProgressTest::noJournalAsksFirst() {
  QFETCH(bool, by_date);
  QFETCH(bool, yes);
  QFETCH(QStringList, after);
  FormFixture fixture;
  fixture.MakeFile("a_b.txt", QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
  fixture.MakeFile("c_d.txt", QDateTime(QDate(2002, 1, 1), QTime(12, 0)));
  // A state folder that is a file: no journal folder can be made in it.
  QFile blocker(fixture.StatePath() + "/not-a-folder");
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("XDG_STATE_HOME", blocker.fileName().toUtf8());
#ifdef _WIN32
  qputenv("LOCALAPPDATA", QDir::toNativeSeparators(blocker.fileName()).toUtf8());
#endif
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("_");
  ui.CimNahradit->setText("-");

  QString question;
  QString default_button;
  QList<QString> later_boxes;
  QTimer answerer;
  connect(&answerer, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isVisible()) continue;
      if (box->button(QMessageBox::Ok) != nullptr) {  // "Přepis dokončen..."
        later_boxes.append(box->text());
        box->button(QMessageBox::Ok)->click();
        continue;
      }
      question = box->text();
      default_button = box->defaultButton() != nullptr ? box->defaultButton()->text() : QString();
      if (yes) {
        for (QAbstractButton* button : box->buttons()) {
          if (button->text() == "&Ano") button->click();
        }
      } else {
        QTest::keyClick(box, Qt::Key_Return);  // the default
      }
    }
  });
  answerer.start(10);
  QTest::mouseClick(by_date ? ui.dle_vzniku : ui.Button1, Qt::LeftButton);

  // The journal folder is named, and why it cannot be used: it would lie
  // inside a file.
#ifdef _WIN32
  const QString clause = "Záznam pro vrácení nelze zapsat do „" +
                         QDir::toNativeSeparators(blocker.fileName()) +
                         "\\Tramsel“, složku záznamů nelze použít: soubor nebo adresář neexistuje.";
#else
  const QString clause = "Záznam pro vrácení nelze zapsat do „" + blocker.fileName() +
                         "/tramsel“, složku záznamů nelze použít: není to adresář.";
#endif
  QVERIFY2(question.startsWith(clause + "\n\n"), qPrintable(question));
  QVERIFY2(question.endsWith("Přejmenovat přesto, bez záznamu a bez možnosti vrátit přepis zpět?"),
           qPrintable(question));
  QCOMPARE(default_button, QString("&Ne"));
  QCOMPARE(fixture.Names(), after);
  if (yes) {
    QCOMPARE(later_boxes.size(), by_date ? 1 : 0);
  } else {
    // Nothing at all happened: the fields keep their texts.
    QVERIFY(later_boxes.isEmpty());
    QCOMPARE(ui.CoNahradit->text(), QString("_"));
  }
}

void ProgressTest::withoutThreadsTheWorkRunsHere_data() {
  QTest::addColumn<QString>("work");
  QTest::addColumn<QStringList>("after");
  QTest::newRow("pass") << "pass" << QStringList({"a-1.txt", "b-2.txt", "c-3.txt"});
  QTest::newRow("rename by date") << "by date"
                                  << QStringList({"Name1.txt", "Name2.txt", "Name3.txt"});
  QTest::newRow("undo") << "undo" << QStringList({"a_1.txt", "b_2.txt", "c_3.txt"});
}

// The same work once with threads and once without: the same files, the
// same list and the same boxes; only where the renames ran differs.
void ProgressTest::withoutThreadsTheWorkRunsHere() {
  QFETCH(QString, work);
  QFETCH(QStringList, after);
  struct Seen {
    QStringList names;
    QStringList listed;
    QStringList boxes;
    int renames = 0;
    int renames_here = 0;
    std::size_t threads_refused = 0;
  };
  const auto run = [&](bool threads) {
    Seen seen;
    FormFixture fixture;
    const QStringList before = {"a_1.txt", "b_2.txt", "c_3.txt"};
    for (int i = 0; i < before.size(); ++i) {
      fixture.MakeFile(before[i], QDateTime(QDate(2001 + i, 1, 1), QTime(12, 0)));
    }
    TForm1& form = fixture.Open();
    const auto& ui = fixture.Ui();
    ui.CoNahradit->setText("_");
    ui.CimNahradit->setText("-");
    // "Vrátit" in the undo's question is its default button.
    MessageBoxAnswerer answerer(Qt::Key_Return);
    if (work == "undo") QTest::mouseClick(ui.Button1, Qt::LeftButton);
    ThreadNotingFileSystem files;
    fixture.UseFileSystem(&files);
    {
      std::optional<NoThreads> no_threads;
      if (!threads) no_threads.emplace();
      if (work == "pass") QTest::mouseClick(ui.Button1, Qt::LeftButton);
      if (work == "by date") QTest::mouseClick(ui.dle_vzniku, Qt::LeftButton);
      if (work == "undo") form.UndoLastPass();
      if (no_threads) seen.threads_refused = no_threads->Refused();
    }
    fixture.UseFileSystem(nullptr);
    seen.names = fixture.Names();
    seen.listed = ListedNames(*ui.FileListBox1);
    for (const auto& box : answerer.Boxes()) seen.boxes.append(box.text);
    seen.renames = files.Renames();
    seen.renames_here = files.RenamesHere();
    return seen;
  };
  const Seen with_threads = run(true);
  const Seen without = run(false);

  QCOMPARE(with_threads.names, after);
  QCOMPARE(without.names, after);
  QCOMPARE(without.listed, with_threads.listed);
  QCOMPARE(without.boxes, with_threads.boxes);
  QCOMPARE(with_threads.renames, 3);
  QCOMPARE(without.renames, 3);
  // With threads the window's thread renamed nothing; without, everything,
  // after the work had asked the seam for its thread.
  QCOMPARE(with_threads.renames_here, 0);
  QCOMPARE(without.renames_here, 3);
  QVERIFY(without.threads_refused > 0);
}

// The pass's renames are made, but its journal's end cannot be written (as
// on a disk that filled meanwhile; here a limit of the file size set while
// the first rename waits): a box says so, in tramsel-cli's words.
void ProgressTest::journalThatCannotBeFinishedIsShown() {
#ifdef _WIN32
  QSKIP("Windows has no limit of a process's file size");
#else
  FormFixture fixture;
  for (const char* name : {"a_1.txt", "a_2.txt", "a_3.txt"}) fixture.MakeFile(name);
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoNahradit->setText("_");
  ui.CimNahradit->setText("-");
  WaitingFileSystem files(1);
  fixture.UseFileSystem(&files);
  const QString folder = fixture.StatePath() + "/tramsel";

  rlimit limit{};
  QVERIFY(getrlimit(RLIMIT_FSIZE, &limit) == 0);
  const rlimit before = limit;
  const auto on_size_limit = std::signal(SIGXFSZ, SIG_IGN);
  const auto restore = qScopeGuard([&] {
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, on_size_limit);
  });
  QString journal;
  QTimer limiter;
  connect(&limiter, &QTimer::timeout, [&] {
    if (!files.Waiting() || !journal.isEmpty()) return;
    // The block is recorded before its first rename is asked for: the
    // journal may grow no further than it is now.
    const QStringList journals = QDir(folder).entryList(QDir::Files);
    QCOMPARE(journals.size(), 1);
    journal = folder + "/" + journals.first();
    limit.rlim_cur = static_cast<rlim_t>(QFileInfo(journal).size());
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
    files.Release();
  });
  limiter.start(10);
  MessageBoxAnswerer answerer;
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  fixture.UseFileSystem(nullptr);

  QCOMPARE(fixture.Names(), QStringList({"a-1.txt", "a-2.txt", "a-3.txt"}));
  QCOMPARE(answerer.Boxes().size(), 1);
  QCOMPARE(answerer.Boxes()[0].text, "Záznam pro vrácení „" + journal +
                                         "“ nelze dokončit: soubor by byl větší, než je dovoleno.");
#endif
}

QTEST_MAIN(ProgressTest)
#include "progress_test.moc"
