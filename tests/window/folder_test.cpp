// SPDX-License-Identifier: GPL-3.0-or-later
// Which folder the window lists: the start-up's choice, by a table; Ctrl+O
// with the folder dialog, and a folder dropped on the window, on real
// temporary folders; the folder opened is remembered for the next start.
#include <QFileDialog>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

#include "folder_memory.h"
#include "folder_opener.h"
#include "form_fixture.h"
#include "start_folder.h"

using tramsel::StartFolder;
using tramsel::StartPlace;
using tramsel::testing::FormFixture;
using tramsel::testing::ListedNames;
using tramsel::testing::MessageBoxAnswerer;
using tramsel::testing::PressKey;

Q_DECLARE_METATYPE(StartPlace)

namespace {

// Answers the folder dialog once it is open: with `folder` chosen, or
// cancelled when it is empty.
void AnswerFolderDialog(const QString& folder) {
  QTimer::singleShot(0, [folder] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog->objectName() != tramsel::FolderOpener::kDialogName) {
      QFAIL("no folder dialog");
    }
    if (folder.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->selectFile(folder);
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

void SendDrop(QWidget* target, const QList<QUrl>& urls, bool& taken) {
  QMimeData data;
  data.setUrls(urls);
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  taken = enter.isAccepted();
  if (!taken) return;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

}  // namespace

class FolderTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void startFolder_data();
  void startFolder();
  void anotherFoldersRuntimeFilesDoNotCount();
  void ctrlOOpensTheChosenFolderAndRemembersIt();
  void aDroppedFolderOpens();
};

// The settings of the test's own, never the user's.
void FolderTest::initTestCase() { QStandardPaths::setTestModeEnabled(true); }

void FolderTest::startFolder_data() {
  QTest::addColumn<StartPlace>("place");
  QTest::addColumn<QString>("expected");
  const QStringList system{"/", "/usr/bin", "C:/Windows"};
  const auto place = [&](bool given, const char* working, bool runtime, const char* last,
                         bool last_runtime, const char* pictures) {
    return StartPlace{given,
                      QString::fromUtf8(working),
                      QStringLiteral("/home/eva"),
                      system,
                      runtime,
                      QString::fromUtf8(last),
                      last_runtime,
                      QString::fromUtf8(pictures)};
  };
  // An empty expected folder: the working folder is listed, as it is.
  QTest::newRow("a folder on the command line")
      << place(true, "/home/eva", false, "/data/last", false, "/home/eva/Obrázky") << "";
  QTest::newRow("a folder a script started in")
      << place(false, "/data/photos", false, "/data/last", false, "/home/eva/Obrázky") << "";
  QTest::newRow("home: the last folder")
      << place(false, "/home/eva", false, "/data/last", false, "/home/eva/Obrázky") << "/data/last";
  QTest::newRow("home written with a slash")
      << place(false, "/home/eva/", false, "/data/last", false, "") << "/data/last";
  QTest::newRow("home, no last folder: Pictures")
      << place(false, "/home/eva", false, "", false, "/home/eva/Obrázky") << "/home/eva/Obrázky";
  QTest::newRow("home, neither: home") << place(false, "/home/eva", false, "", false, "") << "";
  QTest::newRow("a system folder")
      << place(false, "/usr/bin", false, "/data/last", false, "") << "/data/last";
  QTest::newRow("the root") << place(false, "/", false, "", false, "/home/eva/Obrázky")
                            << "/home/eva/Obrázky";
  QTest::newRow("the program's own folder")
      << place(false, "C:/Program Files/Tramsel", true, "D:/Fotky", false, "C:/Users/eva/Pictures")
      << "D:/Fotky";
  QTest::newRow("the last folder is the program's own too")
      << place(false, "C:/Program Files/Tramsel", true, "C:/Program Files/Tramsel", true,
               "C:/Users/eva/Pictures")
      << "C:/Users/eva/Pictures";
  QTest::newRow("the program's own folder, nothing else: home")
      << place(false, "C:/tramsel-3.1.4.23", true, "", false, "") << "/home/eva";
  QTest::newRow("a folder below home")
      << place(false, "/home/eva/x", false, "/data/last", false, "/home/eva/Obrázky") << "";
}

void FolderTest::startFolder() {
  QFETCH(StartPlace, place);
  QFETCH(QString, expected);
  QCOMPARE(StartFolder(place), expected);
}

// DLLs and plugins beside the files do not make a folder the program's own.
void FolderTest::anotherFoldersRuntimeFilesDoNotCount() {
  QTemporaryDir dir;
  QFile dll(dir.filePath("Qt6Core.dll"));
  QVERIFY(dll.open(QIODevice::WriteOnly));
  QVERIFY(QDir(dir.path()).mkdir("platforms"));
  QVERIFY(!tramsel::HoldsOwnRuntimeFiles(dir.path()));
}

// Ctrl+O anywhere in the window: the list shows the chosen folder with the
// mask it had, the count follows, and the next start from a menu opens it.
// A dialog cancelled changes nothing.
void FolderTest::ctrlOOpensTheChosenFolderAndRemembersIt() {
  // Made first, gone last: Windows removes no folder that is the current one.
  QTemporaryDir other;
  FormFixture fixture;
  fixture.MakeFile("here.jpg");
  for (const char* name : {"b.jpg", "a.jpg", "c.txt"}) {
    QFile file(other.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.FiltrPripon->setEditText("*.jpg");
  Q_EMIT ui.FiltrPripon->lineEdit()->textEdited("*.jpg");  // as typed
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"here.jpg"}));

  ui.CoNahradit->setFocus();
  AnswerFolderDialog(QString());
  PressKey(Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"here.jpg"}));

  fixture.Reactivate();
  ui.Button1->setFocus();
  AnswerFolderDialog(other.path());
  PressKey(Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"a.jpg", "b.jpg"}));
  QCOMPARE(ui.PocSoubPrepsat->text(), QString("Počet souborů k přepisu: 2"));
  QCOMPARE(QDir::currentPath(), QDir(other.path()).canonicalPath());
  QCOMPARE(QDir(tramsel::RememberedFolder()).canonicalPath(), QDir(other.path()).canonicalPath());

  // The renames act in the folder shown.
  ui.CoNahradit->setText("a");
  ui.CimNahradit->setText("x");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QVERIFY(QFile::exists(other.filePath("x.jpg")));
  QCOMPARE(fixture.Names(), QStringList({"here.jpg"}));
}

// A folder dropped on a field or on the list opens; a file or text dropped
// on a field is the field's, as before.
void FolderTest::aDroppedFolderOpens() {
  QTemporaryDir other;
  FormFixture fixture;
  fixture.MakeFile("here.txt");
  QFile file(other.filePath("there.txt"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  fixture.Open();
  const auto& ui = fixture.Ui();

  bool taken = false;
  SendDrop(ui.CoNahradit, {QUrl::fromLocalFile(other.filePath("there.txt"))}, taken);
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"here.txt"}));
  SendDrop(ui.CoNahradit,
           {QUrl::fromLocalFile(other.path()), QUrl::fromLocalFile(fixture.DirectoryPath())},
           taken);
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"here.txt"}));

  SendDrop(ui.CoNahradit, {QUrl::fromLocalFile(other.path())}, taken);
  QVERIFY(taken);
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"there.txt"}));
  QCOMPARE(ui.CoNahradit->text(), QString());
  SendDrop(ui.FileListBox1->viewport(), {QUrl::fromLocalFile(fixture.DirectoryPath())}, taken);
  QVERIFY(taken);
  QCOMPARE(ListedNames(*ui.FileListBox1), QStringList({"here.txt"}));
}

QTEST_MAIN(FolderTest)
#include "folder_test.moc"
