// SPDX-License-Identifier: GPL-3.0-or-later
// The switch "fotografie": in the preview and the list's menu alike, kept
// between runs, read by "Dle vzniku" and its preview; a photo pass taken
// back whole by Ctrl+Z. The dates come from movies written byte by byte,
// which every build reads.
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTableView>

#include "caption_fit.h"
#include "form_fixture.h"
#include "list_menu.h"
#include "photo_switch.h"
#include "preview_window.h"
#include "support/photo_bytes.h"

using tramsel::testing::FormFixture;
using tramsel::testing::MessageBoxAnswerer;
using tramsel::testing::PressKey;

namespace {

constexpr std::uint64_t kSince1904 = 2082844800;

// Taken in the order a, b; written in the order b, a.
void MakePhotos(const FormFixture& fixture) {
  using tramsel::testing::BigEndian;
  using tramsel::testing::Box;
  using tramsel::testing::MovieHeader;
  const std::string ftyp = Box("ftyp", std::string("qt  ") + BigEndian(0, 4) + "qt  ");
  const std::pair<QString, std::string> files[] = {
      {"clip_a.MOV", ftyp + Box("moov", MovieHeader(1, kSince1904 + 1591005600))},
      {"clip_b.mov", ftyp + Box("moov", MovieHeader(0, kSince1904 + 1610280010))},
      {"CLIP_A.xmp", "<x:xmpmeta/>"},
  };
  for (const auto& [name, bytes] : files) {
    QFile file(fixture.Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    const int year = name == "clip_b.mov" ? 2019 : 2022;
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(year, 1, 1), QTime(12, 0)),
                             QFileDevice::FileModificationTime));
  }
}

QAction* PhotosItem(TForm1& form) {
  for (QAction* action : form.ListMenu().Menu().actions()) {
    if (action->text().startsWith("fotografie")) return action;
  }
  return nullptr;
}

QStringList NewNames(const tramsel::PreviewModel& model) {
  QStringList lines;
  for (int row = 0; row < model.rowCount(); ++row) {
    lines.append(model.index(row, tramsel::PreviewModel::kOldName).data().toString() + " -> " +
                 model.index(row, tramsel::PreviewModel::kNewName).data().toString());
  }
  return lines;
}

tramsel::PreviewWindow* OpenPreview(TForm1& form) {
  PressKey(Qt::Key_F5);
  auto* preview = form.findChild<tramsel::PreviewWindow*>();
  if (preview == nullptr || !QTest::qWaitFor([&] { return preview->Settled(); }, 10000)) {
    return nullptr;
  }
  return preview;
}

}  // namespace

class PhotosTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() { tramsel::RememberPhotoMode(false); }
  void switchIsOneInMenuAndPreviewAndIsKept();
  void previewOfDleVznikuFollowsTheSwitch();
  void datesShowWholeBesideTheNames();
  void photoPassIsTakenBackWhole();
};

void PhotosTest::switchIsOneInMenuAndPreviewAndIsKept() {
  {
    FormFixture fixture;
    TForm1& form = fixture.Open();
    QAction* item = PhotosItem(form);
    QVERIFY(item != nullptr);
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    tramsel::PreviewWindow* preview = OpenPreview(form);
    QVERIFY(preview != nullptr);
    auto* photos = preview->findChild<QCheckBox*>("Photos");
    QVERIFY(photos != nullptr);
    QVERIFY(!photos->isChecked());
    QTest::mouseClick(photos, Qt::LeftButton);
    QVERIFY(item->isChecked());
    item->trigger();  // off again, from the menu
    QVERIFY(!photos->isChecked());
    QVERIFY(!tramsel::RememberedPhotoMode());
    item->trigger();
    QVERIFY(photos->isChecked());
  }
  QVERIFY(tramsel::RememberedPhotoMode());
  FormFixture again;
  TForm1& form = again.Open();
  QVERIFY(PhotosItem(form)->isChecked());
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  QVERIFY(preview->findChild<QCheckBox*>("Photos")->isChecked());
}

void PhotosTest::previewOfDleVznikuFollowsTheSwitch() {
  FormFixture fixture;
  MakePhotos(fixture);
  TForm1& form = fixture.Open();
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  preview->findChild<QCheckBox*>("ByDate")->setChecked(true);
  QTRY_VERIFY(preview->Settled());
  QCOMPARE(NewNames(preview->Model()),
           QStringList(
               {"clip_b.mov -> Name1.mov", "clip_a.MOV -> Name2.MOV", "CLIP_A.xmp -> Name3.xmp"}));
  // Off, no date column; a line says that the dates taken order otherwise.
  QCOMPARE(preview->Model().columnCount(), int(tramsel::PreviewModel::kDate));
  auto* taken_order = preview->findChild<QLabel*>("TakenOrder");
  QVERIFY(taken_order->isVisible());
  QVERIFY2(taken_order->text().contains("Fotografie byly pořízeny v jiném pořadí"),
           qPrintable(taken_order->text()));

  // Its link turns the switch on, as the check box does.
  Q_EMIT taken_order->linkActivated("photos");
  QVERIFY(preview->findChild<QCheckBox*>("Photos")->isChecked());
  QVERIFY(PhotosItem(form)->isChecked());
  QTRY_VERIFY(preview->Settled());
  QCOMPARE(NewNames(preview->Model()),
           QStringList(
               {"clip_a.MOV -> Name1.MOV", "CLIP_A.xmp -> Name1.xmp", "clip_b.mov -> Name2.mov"}));
  QVERIFY(!taken_order->isVisible());
  QCOMPARE(preview->Model().columnCount(), int(tramsel::PreviewModel::kColumns));
  QStringList dates;
  for (int row = 0; row < preview->Model().rowCount(); ++row) {
    dates.append(preview->Model().index(row, tramsel::PreviewModel::kDate).data().toString());
  }
  QCOMPARE(dates, QStringList({"2020-06-01 12:00:00 video; snímek 1",
                               "2020-06-01 12:00:00 video; snímek 1, doprovodný soubor",
                               "2021-01-10 13:00:10 video; snímek 2"}));
}

// The date column, which decides the order, is not the one cut where the
// window has room for it and the names; the names share what it leaves,
// and have all of the width back once photo mode is off.
void PhotosTest::datesShowWholeBesideTheNames() {
  using tramsel::PreviewModel;
  FormFixture fixture;
  MakePhotos(fixture);
  TForm1& form = fixture.Open();
  PhotosItem(form)->trigger();
  tramsel::PreviewWindow* preview = OpenPreview(form);
  QVERIFY(preview != nullptr);
  preview->findChild<QCheckBox*>("ByDate")->setChecked(true);
  QTRY_VERIFY(preview->Settled());
  QCOMPARE(preview->Model().columnCount(), int(PreviewModel::kColumns));
  const auto* table = preview->findChild<QTableView*>("Table");
  const QHeaderView* header = table->horizontalHeader();
  const auto need = [&](int column) {
    return std::max(header->sectionSizeHint(column),
                    static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(column));
  };
  const int names = std::max(need(PreviewModel::kOldName), need(PreviewModel::kNewName));
  const int dates = need(PreviewModel::kDate);
  // Room for the columns with a few pixels to spare, the dates more than
  // half of it.
  const int room = 2 * names + need(PreviewModel::kStatus) + dates + 6;
  QVERIFY2(2 * dates > room, "the dates are no test of the room they get");
  preview->resize(preview->width() + room - table->viewport()->width(), 400);
  QTRY_COMPARE(table->viewport()->width(), room);
  for (const int column : {PreviewModel::kOldName, PreviewModel::kNewName, PreviewModel::kDate}) {
    QVERIFY2(header->sectionSize(column) >= need(column),
             qPrintable(QString("column %1 needs %2 px, has %3")
                            .arg(column)
                            .arg(need(column))
                            .arg(header->sectionSize(column))));
  }
  QCOMPARE(header->sectionSize(PreviewModel::kOldName),
           header->sectionSize(PreviewModel::kNewName));
  QCOMPARE(tramsel::testing::CaptionsThatDoNotFit(*preview), QStringList());

  preview->findChild<QCheckBox*>("Photos")->click();
  QTRY_VERIFY(preview->Settled() && preview->Model().columnCount() == PreviewModel::kDate);
  QCOMPARE(header->sectionSize(PreviewModel::kOldName), room / 3);
  QCOMPARE(header->sectionSize(PreviewModel::kNewName), room / 3);
}

void PhotosTest::photoPassIsTakenBackWhole() {
  FormFixture fixture;
  MakePhotos(fixture);
  TForm1& form = fixture.Open();
  PhotosItem(form)->trigger();
  const QStringList before = fixture.Names();
  {
    MessageBoxAnswerer answerer;
    QTest::mouseClick(fixture.Ui().dle_vzniku, Qt::LeftButton);
    QCOMPARE(answerer.Boxes().size(), 1);
  }
  QCOMPARE(fixture.Names(), QStringList({"Name1.MOV", "Name1.xmp", "Name2.mov"}));
  QCOMPARE(fixture.Content("Name1.xmp"), QString("<x:xmpmeta/>"));
  fixture.Reactivate();
  MessageBoxAnswerer answerer(Qt::Key_Return);
  PressKey(Qt::Key_Z, Qt::ControlModifier);
  QTRY_COMPARE(fixture.Names(), before);
  QVERIFY(!answerer.Boxes().isEmpty());
  // The question names the pass as the history does, photo mode included.
  QVERIFY2(answerer.Boxes()[0].informative.contains("--by-date Name --photos"),
           qPrintable(answerer.Boxes()[0].informative));
}

QTEST_MAIN(PhotosTest)
#include "photos_test.moc"
