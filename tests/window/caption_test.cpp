// SPDX-License-Identifier: GPL-3.0-or-later
// The version in the caption: the record that the build puts into the
// program, and the caption of executables whose record was removed or
// replaced afterwards, read by FormCreate from the running file itself.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "rename/text.h"
#include "version_record.h"

namespace {

// Asks for the size first and reads into a buffer of exactly that size. An empty vector stands
// both for a file without a record and for a failed read, so callers check empty() before looking
// anything up.
std::vector<char> RecordOf(const QString& path) {
  const tramsel::Text file = tramsel::FromUtf8(path.toStdString());
  std::vector<char> buffer(tramsel::VersionRecordSize(file));
  if (!buffer.empty() && !tramsel::ReadVersionRecord(file, buffer)) buffer.clear();
  return buffer;
}

// A path that is not in the record gives "(none)", while a value that is present but empty gives
// "". The tests below depend on that difference.
QString ValueOf(const std::vector<char>& record, const char* path) {
  const std::optional<std::string> value = tramsel::QueryVersionValue(record, path);
  return value ? QString::fromStdString(*value) : QStringLiteral("(none)");
}

// Succeeds only if the program ends normally with exit code 0 within 60 seconds. The output is
// assigned on success alone, so after a failure the caller's array is as it was.
bool Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
  QProcess process;
  process.start(program, arguments);
  // The wait has to come first: exit status and exit code mean something only once the process has
  // ended.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return false;
  }
  if (output != nullptr) *output = process.readAllStandardOutput();
  return true;
}

}  // namespace

// QtTest runs the private slots as tests, and the one ending in _data supplies rows to its
// namesake. The class has no fields, so no test depends on what another left behind.
class CaptionTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void programCarriesTheVersionRecord();
  void lookUpFollowsTheRecordsRules();
  void captionComesFromTheRunningFile_data();
  void captionComesFromTheRunningFile();
  void fileWithoutARecordHasSizeZero();
};

void CaptionTest::programCarriesTheVersionRecord() {
  const std::vector<char> record = RecordOf(TRAMSEL_PROGRAM);
  QVERIFY(!record.empty());
  QCOMPARE(ValueOf(record, "StringFileInfo\\040504E2\\FileVersion"), QString("3.1.4.23"));
  QCOMPARE(ValueOf(record, "StringFileInfo\\040504E2\\FileDescription"),
           QString("Program pro hromadný přepis názvů souborů"));
  QCOMPARE(ValueOf(record, "StringFileInfo\\040504E2\\ProductVersion"), QString("1.0.0.0"));
  // These keys must exist with an empty value; a key dropped from the record would give "(none)"
  // and fail.
  for (const char* empty : {"CompanyName", "InternalName", "OriginalFilename", "ProductName",
                            "Comments", "LegalCopyright", "LegalTrademarks"}) {
    QCOMPARE(ValueOf(record, ("StringFileInfo\\040504E2\\" + std::string(empty)).c_str()),
             QString(""));
  }
  // The same two numbers, written together, name the block in the paths above: 0405 and 04E2.
  QCOMPARE(ValueOf(record, "VarFileInfo\\Translation"), QString("0x0405 0x04E2"));
  QCOMPARE(ValueOf(record, "FixedFileInfo\\FileVersion"), QString("3.1.4.23"));
  QCOMPARE(ValueOf(record, "FixedFileInfo\\ProductVersion"), QString("3.1.4.23"));
}

void CaptionTest::lookUpFollowsTheRecordsRules() {
  // Two blocks hold the same key with different values, so a lookup that ignored the block would
  // return 1.2 instead of 3.4.
  const std::string text =
      "VS_VERSION_INFO\r\n"
      "StringFileInfo\\040904E4\\FileVersion=1.2\r\n"
      "StringFileInfo\\040504E2\\FileVersion=3.4\r\n"
      "StringFileInfo\\040504E2\\Comments=a=b\r\n";
  std::vector<char> record(text.begin(), text.end());
  QCOMPARE(ValueOf(record, "StringFileInfo\\040504E2\\FileVersion"), QString("3.4"));
  // Windows compares the path without regard to case, with or without a
  // leading backslash.
  QCOMPARE(ValueOf(record, "\\stringfileinfo\\040504e2\\fileversion"), QString("3.4"));
  // Only the first equals sign after the path separates it from the value; later ones belong to
  // the value.
  QCOMPARE(ValueOf(record, "StringFileInfo\\040504E2\\Comments"), QString("a=b"));
  QCOMPARE(ValueOf(record, "StringFileInfo\\040504E2\\ProductName"), QString("(none)"));
  // A block's path without a key is no entry, although two lines begin with it.
  QCOMPARE(ValueOf(record, "StringFileInfo\\040504E2"), QString("(none)"));
  // The value ends at the terminating zero, as does the record.
  record.assign(text.begin(), text.end());
  // Overwrites the dot, so "3.4" becomes "3", a zero and "4", and the lookup stops after "3".
  record[text.find("3.4") + 1] = '\0';
  QCOMPARE(ValueOf(record, "StringFileInfo\\040504E2\\FileVersion"), QString("3"));
  QCOMPARE(ValueOf(std::vector<char>(64, '\0'), "StringFileInfo\\040504E2\\FileVersion"),
           QString("(none)"));
}

void CaptionTest::captionComesFromTheRunningFile_data() {
  QTest::addColumn<QString>("replacement");  // "" as built, "-" removed, else a new record
  QTest::addColumn<QString>("caption");
  QTest::newRow("as built") << ""
                            << "Přepis názvů souborů  verze:3.1.4.23";
  QTest::newRow("record removed") << "-"
                                  << "Přepis názvů souborů";
  // A record without the 040504E2 block still brings the "verze:" label, with nothing after it;
  // only a missing record drops the label too.
  QTest::newRow("only another language's block")
      << "VS_VERSION_INFO\nStringFileInfo\\040904E4\\FileVersion=3.1.4.23\n"
      << "Přepis názvů souborů  verze:";
  QTest::newRow("another version")
      << "VS_VERSION_INFO\nStringFileInfo\\040504E2\\FileVersion=9.8.7.6\n"
      << "Přepis názvů souborů  verze:9.8.7.6";
}

void CaptionTest::captionComesFromTheRunningFile() {
  QFETCH(QString, replacement);
  QFETCH(QString, caption);
  QTemporaryDir dir;
  const QString copy = dir.filePath("tramsel");
  QVERIFY(QFile::copy(TRAMSEL_CAPTION_PROBE, copy));
  // objcopy must be able to rewrite the copy and the test to run it, whatever permissions came
  // with the original.
  QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QString section = TRAMSEL_VERSION_SECTION;
  if (replacement == "-") {
    QVERIFY(Run(TRAMSEL_OBJCOPY, {"--remove-section", section, copy}));
  } else if (!replacement.isEmpty()) {
    QFile record(dir.filePath("record"));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(replacement.toUtf8());
    // Closing writes out the buffered bytes before objcopy opens the file.
    record.close();
    QVERIFY(Run(TRAMSEL_OBJCOPY, {"--update-section", section + "=" + record.fileName(), copy}));
  }
  QByteArray output;
  QVERIFY(Run(copy, {}, &output));
  // The probe ends its caption with a newline, which is cut off here.
  QCOMPARE(QString::fromUtf8(output).chopped(1), caption);
}

void CaptionTest::fileWithoutARecordHasSizeZero() {
  QCOMPARE(tramsel::VersionRecordSize(tramsel::FromUtf8("/nonexistent/tramsel")), 0u);
  QTemporaryDir dir;
  QFile text(dir.filePath("not-elf"));
  QVERIFY(text.open(QIODevice::WriteOnly));
  text.write("#!/bin/sh\necho hello\n");
  text.close();
  QCOMPARE(tramsel::VersionRecordSize(tramsel::FromUtf8(text.fileName().toStdString())), 0u);
}

QTEST_MAIN(CaptionTest)
#include "caption_test.moc"
