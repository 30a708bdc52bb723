// SPDX-License-Identifier: GPL-3.0-or-later
// Form1 as it stands after start-up: every control's kind, place, text and
// place in the tab order, the labels of the labeled fields, the caption, the
// hidden warning panel and the walk of the tab order.
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStatusBar>

#include "caption_fit.h"
#include "edit_fields.h"
#include "file_list_box.h"
#include "form_fixture.h"
#include "form_widgets.h"

using tramsel::testing::FocusedControl;
using tramsel::testing::FormFixture;
using tramsel::testing::PressKey;

namespace {

// The width of a label's text depends on the font, so such a row sets a lower bound, the label's
// size hint, instead of a number.
constexpr int kFitsText = -1;  // a label is as wide as its text
constexpr int kNoTab = -1;

struct Control {
  const char* name;
  // The name from the widget's meta-object, namespace included. It is the exact class, so a
  // subclass with its own Q_OBJECT would not match.
  const char* kind;
  // The object name of the direct parent. The labels and the button of the warning belong to
  // Panel1 and have their positions counted from its corner, not from the form's.
  const char* parent;
  int left, top, width, height;
  // For kinds that TextOf does not know, such as the bevels and the lists, this has to be the
  // empty string.
  const char* text;  // caption, title, content or label
  int tab;
};

// Positions are within the parent's client area.
const Control kControls[] = {
    {"FileListBox1", "tramsel::FileListBox", "Form1", 5, 5, 333, 135, "", 1},
    {"FiltrPripon", "tramsel::ComboBox", "Form1", 273, 146, 65, 21, "*.*", 11},
    {"PocSoubPrepsat", "QLabel", "Form1", 5, 154, kFitsText, 13, "Počet souborů k přepisu: 0",
     kNoTab},
    {"Label10", "QLabel", "Form1", 249, 154, kFitsText, 13, "Filtr:", kNoTab},
    {"Bevel1", "tramsel::Bevel", "Form1", 5, 170, 333, 9, "", kNoTab},
    {"RadioGroup1", "tramsel::RadioGroup", "Form1", 5, 173, 333, 52, "Velikost písma:", 2},
    {"CoNahradit", "tramsel::LabeledEdit", "Form1", 5, 243, 121, 21, "", 17},
    {"CimNahradit", "tramsel::LabeledEdit", "Form1", 130, 243, 121, 21, "", 18},
    {"Bevel3", "tramsel::Bevel", "Form1", 5, 268, 333, 9, "", kNoTab},
    {"LabeledEdit1", "tramsel::LabeledEdit", "Form1", 5, 286, 121, 21, "", 3},
    {"LabeledEdit2", "tramsel::LabeledEdit", "Form1", 130, 286, 121, 21, "", 4},
    {"LabeledEdit7", "tramsel::LabeledEdit", "Form1", 5, 324, 121, 21, "", 12},
    {"LabeledEdit8", "tramsel::LabeledEdit", "Form1", 130, 324, 121, 21, "1", 13},
    {"Bevel2", "tramsel::Bevel", "Form1", 5, 349, 333, 9, "", kNoTab},
    {"LabeledEdit3", "tramsel::LabeledEdit", "Form1", 5, 370, 121, 21, "", 6},
    {"LabeledEdit4", "tramsel::LabeledEdit", "Form1", 5, 410, 49, 21, "", 7},
    {"Label8", "QLabel", "Form1", 58, 413, kFitsText, 13, ">>", kNoTab},
    {"LabeledEdit5", "tramsel::LabeledEdit", "Form1", 77, 410, 49, 21, "", 8},
    {"Bevel4", "tramsel::Bevel", "Form1", 5, 435, 333, 9, "", kNoTab},
    {"ZapisRadu", "tramsel::LabeledEdit", "Form1", 5, 454, 121, 21, "", 9},
    {"Bevel5", "tramsel::Bevel", "Form1", 5, 479, 333, 9, "", kNoTab},
    {"CoPredFrontBack", "tramsel::LabeledEdit", "Form1", 5, 498, 121, 21, "", 19},
    {"ZamenABFrontBack", "QCheckBox", "Form1", 5, 522, 204, 17,
     "Zaměň 1,2,a,b na konci za Front,Back", 10},
    {"Bevel6", "tramsel::Bevel", "Form1", 5, 543, 333, 9, "", kNoTab},
    {"NameS", "tramsel::Edit", "Form1", 5, 550, 97, 21, "Name", 16},
    {"dle_vzniku", "QPushButton", "Form1", 104, 550, 75, 21, "Dle vzniku", 14},
    {"Bevel7", "tramsel::Bevel", "Form1", 5, 575, 333, 9, "", kNoTab},
    {"Button1", "QPushButton", "Form1", 263, 581, 75, 25, "Přepiš názvy", 0},
    {"StatusBar1", "QStatusBar", "Form1", 0, 611, 342, 19, "", kNoTab},
    {"ListBox1", "QListWidget", "Form1", 8, 8, 73, 57, "", 15},
    // FormCreate moved the panel from 24, 19 (see panelIsCentredFromTheOuterSize).
    {"Panel1", "QFrame", "Form1", 79, 271, 185, 89, "", 5},
    {"Label5", "QLabel", "Panel1", 16, 8, kFitsText, 13, "V názvu souboru nesmí být žádný", kNoTab},
    {"Label6", "QLabel", "Panel1", 16, 24, kFitsText, 13, "z těchto znaků:", kNoTab},
    {"Label7", "QLabel", "Panel1", 104, 24, kFitsText, 13, "\\/:*?\"<>|", kNoTab},
    {"SchovejHlaseni", "QPushButton", "Panel1", 72, 56, 41, 25, "OK", 0},
};

// The label of a labeled field has a row of its own here because the test reaches it through the
// field and not by an object name.
struct FieldLabel {
  const char* field;
  const char* text;
  int left, top;
};

// The positions are the form's, like those of the fields. In each row the label starts at its
// field's left edge and 16 pixels above it, 13 for its height and 3 for the gap: CoNahradit stands
// at 243 and its label at 227.
const FieldLabel kFieldLabels[] = {
    {"CoNahradit", "Co nahradit:", 5, 227},
    {"CimNahradit", "Čím nahradit:", 130, 227},
    {"LabeledEdit1", "Smazat znaků ze předu:", 5, 270},
    {"LabeledEdit2", "Smazat znaků ze zadu:", 130, 270},
    {"LabeledEdit7", "Přidat znaky před", 5, 308},
    {"LabeledEdit8", "znak číslo", 130, 308},
    {"LabeledEdit3", "Přidej příponu(když není)", 5, 354},
    {"LabeledEdit4", "Přepiš příponu", 5, 394},
    {"LabeledEdit5", " příponou", 77, 394},
    {"ZapisRadu", "Zapiš řadu(track1,track2...):", 5, 438},
    {"CoPredFrontBack", "Co před: Front/Back: ", 5, 482},
};

// qobject_cast gives null for a widget of another kind, so the first line that fits decides. Radio
// groups answer through QGroupBox, check boxes and push buttons through QAbstractButton. Anything
// else gives an empty string.
QString TextOf(QWidget* widget) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return QString();
}

// One full round that starts after Button1, which has the focus at start-up, and ends on it again.
// ListBox1 and the warning's button are absent because they are hidden.
const QStringList kTabWalk = {"FileListBox1",     "RadioGroup1",  "LabeledEdit1", "LabeledEdit2",
                              "LabeledEdit3",     "LabeledEdit4", "LabeledEdit5", "ZapisRadu",
                              "ZamenABFrontBack", "FiltrPripon",  "LabeledEdit7", "LabeledEdit8",
                              "dle_vzniku",       "NameS",        "CoNahradit",   "CimNahradit",
                              "CoPredFrontBack",  "Button1"};

// Notes the focus after each press, so the control the walk starts from is not in the result
// unless the walk comes back to it.
QStringList Walk(int key, int steps) {
  QStringList walk;
  for (int step = 0; step < steps; ++step) {
    // Backtab is sent with Shift, as a real Shift+Tab arrives.
    PressKey(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    walk.append(FocusedControl());
  }
  return walk;
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void controlsStandWhereTheFormPutsThem();
  void labeledFieldsCarryTheirLabelsAbove();
  void windowHasItsFixedSizeCaptionAndHints();
  void radioGroupShowsTwoColumnsWithTheFirstItemChosen();
  void statusBarHasOneEmptyPanel();
  void panelIsCentredFromTheOuterSize();
  void tabWalksTheTabOrderAndSkipsHiddenControls();
  void tabWalkTakesInTheShownWarningButton();
  void radioGroupArrowsStepInItemOrder();
  void checkBoxCaptionFitsItsWidth();
  void everyCaptionFitsItsBox();
  void screenReadersAnnounceFieldsByTheirLabels();
};

void LayoutTest::controlsStandWhereTheFormPutsThem() {
  FormFixture fixture;
  fixture.Open();
  TForm1& form = fixture.Form();
  for (const Control& control : kControls) {
    const QString name = QString::fromUtf8(control.name);
    // findChild searches the whole tree below the form, so the controls within Panel1 are found as
    // well.
    auto* widget = form.findChild<QWidget*>(name);
    QVERIFY2(widget != nullptr, control.name);
    QCOMPARE(QString::fromUtf8(widget->metaObject()->className()), QString(control.kind));
    QCOMPARE(widget->parentWidget()->objectName(), QString(control.parent));
    const QRect place = widget->geometry();
    QCOMPARE(place.topLeft(), QPoint(control.left, control.top));
    QCOMPARE(place.height(), control.height);
    if (control.width == kFitsText) {
      // More room than the text needs is allowed, less is not, since the text would be cut off.
      QVERIFY2(place.width() >= widget->sizeHint().width(), control.name);
    } else {
      QCOMPARE(place.width(), control.width);
    }
    QCOMPARE(TextOf(widget), QString::fromUtf8(control.text));
    // Only the three hinted controls show a tooltip.
    const bool hinted = name == "Button1" || name == "LabeledEdit7" || name == "dle_vzniku";
    // The inequality checks both ways at once: a hinted control must have a tooltip, and a control
    // without a hint must have none.
    QVERIFY2(widget->toolTip().isEmpty() != hinted, control.name);
  }
  const auto& ui = fixture.Ui();
  QVERIFY(!ui.Panel1->isVisible());
  QVERIFY(!ui.ListBox1->isVisible());
  QVERIFY(ui.Label7->font().bold());
  QVERIFY(ui.Label8->font().bold());
  QVERIFY(!ui.Label5->font().bold());
  // The keyboard tests build on this limit of three: a fourth character is refused and typing goes
  // on in the second extension field.
  QCOMPARE(ui.LabeledEdit3->maxLength(), 3);
  QCOMPARE(ui.LabeledEdit4->maxLength(), 3);
  QCOMPARE(ui.LabeledEdit5->maxLength(), 3);
  QVERIFY(!ui.ZamenABFrontBack->isChecked());
  QCOMPARE(ui.FiltrPripon->count(), 4);
  QCOMPARE(ui.FiltrPripon->itemText(0), QString("*.*"));
  QCOMPARE(ui.FiltrPripon->itemText(1), QString("*.jpg"));
  QCOMPARE(ui.FiltrPripon->itemText(2), QString("*.gif"));
  QCOMPARE(ui.FiltrPripon->itemText(3), QString("*.mp3"));
  // The box shows "*.*" although no item counts as chosen, so the text must not be used to work
  // out the index.
  QCOMPARE(ui.FiltrPripon->ItemIndex(), -1);
  QCOMPARE(ui.FileListBox1->model()->rowCount(), 0);
  QVERIFY(form.findChild<QObject*>("XPManifest1") != nullptr);
  // The panel lies above every control it covers.
  QVERIFY(ui.Panel1->parentWidget()->children().indexOf(ui.Panel1) >
          ui.Panel1->parentWidget()->children().indexOf(ui.CoNahradit));
  QCOMPARE(ui.Panel1->frameShadow(), QFrame::Raised);
  // Without a background of its own the panel would let the controls beneath it show through.
  QVERIFY(ui.Panel1->autoFillBackground());
  // Right after start the focus is on Button1, which is the default button.
  QCOMPARE(FocusedControl(), QString("Button1"));
  // The focus and the default button are separate states, and both have to be right for Enter to
  // start the pass.
  QCOMPARE(form.DefaultButton(), ui.Button1);
}

void LayoutTest::labeledFieldsCarryTheirLabelsAbove() {
  FormFixture fixture;
  fixture.Open();
  for (const FieldLabel& expected : kFieldLabels) {
    auto* field = fixture.Form().findChild<tramsel::LabeledEdit*>(expected.field);
    QVERIFY2(field != nullptr, expected.field);
    // The field hands out its label, which is a sibling and not a child: it has the field's
    // parent, so its position counts from the same corner as the field's.
    QLabel* label = field->EditLabel();
    QVERIFY2(label != nullptr, expected.field);
    QCOMPARE(label->text(), QString::fromUtf8(expected.text));
    QCOMPARE(label->parentWidget(), field->parentWidget());
    QCOMPARE(label->geometry().topLeft(), QPoint(expected.left, expected.top));
    QCOMPARE(label->height(), 13);
    QVERIFY(label->isVisible());
  }
}

void LayoutTest::windowHasItsFixedSizeCaptionAndHints() {
  FormFixture fixture;
  TForm1& form = fixture.Open();
  QCOMPARE(form.objectName(), QString("Form1"));
  QCOMPARE(form.size(), QSize(342, 630));
  // Equal minimum and maximum sizes are what keep the window from being resized.
  QCOMPARE(form.minimumSize(), QSize(342, 630));
  QCOMPARE(form.maximumSize(), QSize(342, 630));
  // The size is fixed, so there is no maximize button, while minimizing and closing stay possible.
  QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
  // This test carries the version record of the build.
  QCOMPARE(form.windowTitle(), QString("Přepis názvů souborů  verze:3.1.4.23"));
  QCOMPARE(form.font().family(), QString("MS Sans Serif"));
  QCOMPARE(form.font().pointSize(), 8);
  // What a taskbar shows for the window.
  QCOMPARE(form.windowIconText(), QString("Tramsel"));
  QVERIFY(!form.windowIcon().isNull());
  // value(0) gives an invalid size when the icon has none, so an icon without pictures fails the
  // comparison instead of reading past the end.
  QCOMPARE(form.windowIcon().availableSizes().value(0), QSize(32, 32));
  const auto& ui = fixture.Ui();
  QCOMPARE(ui.Button1->toolTip(), QString("Spustí přepis názvů vybraných souborů..."));
  QCOMPARE(ui.LabeledEdit7->toolTip(), QString("připíše znaky před \"znak číslo\""));
  QCOMPARE(
      ui.dle_vzniku->toolTip(),
      QString("soubory v listu seřadí dle data vzniku a přejmenuje na Name+pořadové číslo..."));
}

// Items 0 and 1 stand in the left column, 2 and 3 in the right one. The positions are compared
// with each other and not with numbers, so the style may choose the exact places.
void LayoutTest::radioGroupShowsTwoColumnsWithTheFirstItemChosen() {
  FormFixture fixture;
  fixture.Open();
  const QList<QRadioButton*> items = fixture.Ui().RadioGroup1->Buttons();
  QCOMPARE(items.size(), 4);
  const char* texts[] = {"Neměnit", "vše malé", "VŠE VELKÉ", "První Velké"};
  for (int index = 0; index < 4; ++index) QCOMPARE(items[index]->text(), QString(texts[index]));
  // Filled column by column.
  QCOMPARE(items[0]->x(), items[1]->x());
  QCOMPARE(items[2]->x(), items[3]->x());
  QVERIFY(items[2]->x() > items[0]->x());
  QVERIFY(items[1]->y() > items[0]->y());
  // The second column starts again at the height of the first item.
  QCOMPARE(items[2]->y(), items[0]->y());
  QCOMPARE(fixture.Ui().RadioGroup1->ItemIndex(), 0);
}

void LayoutTest::statusBarHasOneEmptyPanel() {
  FormFixture fixture;
  fixture.Open();
  const QList<QLabel*> panels = fixture.Ui().StatusBar1->findChildren<QLabel*>();
  // The size is checked before panels[0] is read; a failed QCOMPARE leaves the test, so an empty
  // list is not indexed.
  QCOMPARE(panels.size(), 1);
  QCOMPARE(panels[0]->width(), 50);
  QVERIFY(panels[0]->text().isEmpty());
  QVERIFY(panels[0]->isVisible());
}

void LayoutTest::panelIsCentredFromTheOuterSize() {
  // The outer size, frame and caption included, as Windows gives it.
  QCOMPARE(CentredPanelPosition(QSize(350, 660), QSize(185, 89)), QPoint(83, 286));
  // The two sizes together fix the rounding. Here 349 - 185 = 164 and 657 - 89 = 568 halve evenly
  // to 82 and 284, while above 350 - 185 = 165 gives 83 and 660 - 89 = 571 gives 286, the half
  // rounded up.
  QCOMPARE(CentredPanelPosition(QSize(349, 657), QSize(185, 89)), QPoint(82, 284));
  // While Form1 is built Qt knows no frame yet: the outer size is the client
  // area's 342 x 630.
  FormFixture fixture;
  TForm1& form = fixture.Build();
  // Nor has the list been read yet.
  QCOMPARE(fixture.Ui().PocSoubPrepsat->text(), QString("Počet souborů k přepisu: "));
  QCOMPARE(form.frameGeometry().size(), QSize(342, 630));
  // 342 - 185 = 157 gives 79 and 630 - 89 = 541 gives 271, again rounded up. The table of controls
  // expects the same place.
  QCOMPARE(fixture.Ui().Panel1->pos(), QPoint(79, 271));
  form.show();
  // Showing the window may give it a frame and with it a larger outer size, but the position must
  // not be worked out again.
  QCOMPARE(fixture.Ui().Panel1->pos(), QPoint(79, 271));  // it stays there
}

void LayoutTest::tabWalksTheTabOrderAndSkipsHiddenControls() {
  FormFixture fixture;
  fixture.Open();
  QCOMPARE(FocusedControl(), QString("Button1"));
  // As many presses as there are names make one full round and bring the focus back to Button1,
  // where the backward walk has to start.
  QCOMPARE(Walk(Qt::Key_Tab, kTabWalk.size()), kTabWalk);
  // Skips Button1, the last name and the place the walk starts from, so the list runs from
  // CoPredFrontBack to FileListBox1. Button1 is added at the end because the round closes there.
  QStringList backwards(kTabWalk.rbegin() + 1, kTabWalk.rend());
  backwards.append("Button1");
  QCOMPARE(Walk(Qt::Key_Backtab, backwards.size()), backwards);
}

void LayoutTest::tabWalkTakesInTheShownWarningButton() {
  FormFixture fixture;
  fixture.Open();
  // Shown directly, without a pass that finds a forbidden character, so the focus stays on Button1
  // and the walk begins there.
  fixture.Ui().Panel1->show();
  QStringList walk = kTabWalk;
  // The panel's place in the order lies between LabeledEdit2 and LabeledEdit3, so its button goes
  // in just before the latter.
  walk.insert(walk.indexOf("LabeledEdit3"), "SchovejHlaseni");
  QCOMPARE(Walk(Qt::Key_Tab, walk.size()), walk);
}

void LayoutTest::radioGroupArrowsStepInItemOrder() {
  FormFixture fixture;
  fixture.Open();
  // From Button1 the first Tab reaches the list and the second the group.
  PressKey(Qt::Key_Tab);
  PressKey(Qt::Key_Tab);
  // The control named is the group, although the keyboard focus is on one of its radio buttons, as
  // the loop below checks.
  QCOMPARE(FocusedControl(), QString("RadioGroup1"));
  tramsel::RadioGroup& group = *fixture.Ui().RadioGroup1;
  // The group starts at item 0, so four presses visit the other three and come round to 0. The
  // step from 1 to 2 also crosses from the bottom of the left column to the top of the right one.
  const int expected_after_down[] = {1, 2, 3, 0};  // round the end
  for (int expected : expected_after_down) {
    PressKey(Qt::Key_Down);
    QCOMPARE(group.ItemIndex(), expected);
    // The choice and the focus have to move together; otherwise the next arrow would start from a
    // different item than the one chosen.
    QCOMPARE(QApplication::focusWidget(), group.Buttons()[expected]);
  }
  // Left means one item back, not one column across: from item 0 it goes round to 3, and Right
  // returns to 0.
  PressKey(Qt::Key_Left);
  QCOMPARE(group.ItemIndex(), 3);
  PressKey(Qt::Key_Right);
  QCOMPARE(group.ItemIndex(), 0);
  // Tab leaves the group as one control, whichever item is chosen.
  PressKey(Qt::Key_Up);
  PressKey(Qt::Key_Tab);
  QCOMPARE(FocusedControl(), QString("LabeledEdit1"));
  PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  // Coming back with Backtab lands on the chosen item, which the Up press from item 0 had moved to
  // 3.
  QCOMPARE(QApplication::focusWidget(), group.Buttons()[3]);
}

void LayoutTest::checkBoxCaptionFitsItsWidth() {
  FormFixture fixture;
  fixture.Open();
  QCheckBox& box = *fixture.Ui().ZamenABFrontBack;
  QCOMPARE(box.text(), QString("Zaměň 1,2,a,b na konci za Front,Back"));
  QCOMPARE(box.size(), QSize(204, 17));
  // What the style needs for the box and the whole caption.
  QVERIFY2(box.sizeHint().width() <= box.width(),
           qPrintable(QString::number(box.sizeHint().width())));
  // The rest of the window keeps its font.
  QCOMPARE(fixture.Ui().CoNahradit->font().letterSpacing(), 0.0);
}

void LayoutTest::everyCaptionFitsItsBox() {
  FormFixture fixture;
  TForm1& form = fixture.Open();
  // The helper returns the captions that are cut off, so the expected result is an empty list.
  QCOMPARE(tramsel::testing::CaptionsThatDoNotFit(form), QStringList());
  // The warning panel's text too, once it is shown.
  fixture.Ui().Panel1->show();
  QCOMPARE(tramsel::testing::CaptionsThatDoNotFit(*fixture.Ui().Panel1), QStringList());
}

void LayoutTest::screenReadersAnnounceFieldsByTheirLabels() {
  struct Announced {
    const char* field;
    const char* name;  // as a screen reader reads it
  };
  // The fields with a label are announced by its text. NameS and FileListBox1 have no label of
  // their own in the table of field labels, so they need names given to them separately.
  const Announced kAnnounced[] = {
      {"CoNahradit", "Co nahradit:"},
      {"CimNahradit", "Čím nahradit:"},
      {"LabeledEdit1", "Smazat znaků ze předu:"},
      {"LabeledEdit2", "Smazat znaků ze zadu:"},
      {"LabeledEdit7", "Přidat znaky před"},
      {"LabeledEdit8", "znak číslo"},
      {"LabeledEdit3", "Přidej příponu(když není)"},
      {"LabeledEdit4", "Přepiš příponu"},
      {"LabeledEdit5", "příponou"},
      {"ZapisRadu", "Zapiš řadu(track1,track2...):"},
      {"CoPredFrontBack", "Co před: Front/Back:"},
      {"NameS", "Název pro Dle vzniku"},
      {"FileListBox1", "Soubory k přepisu"},
  };
  FormFixture fixture;
  TForm1& form = fixture.Open();
  for (const Announced& expected : kAnnounced) {
    auto* widget = form.findChild<QWidget*>(expected.field);
    QVERIFY2(widget != nullptr, expected.field);
    // Asks Qt's accessibility layer for the interface a screen reader would get, instead of
    // reading a property of the widget.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(widget);
    QVERIFY2(field != nullptr, expected.field);
    // Blanks at the ends do not count: the label of LabeledEdit5 begins with one and that of
    // CoPredFrontBack ends with one, and the table gives both without them.
    QCOMPARE(field->text(QAccessible::Name).trimmed(), QString::fromUtf8(expected.name));
  }
  // The mask box's label stands in a relation, which screen readers on
  // Linux read (a combo box's name is its text there).
  const auto relations = QAccessible::queryAccessibleInterface(fixture.Ui().FiltrPripon)
                             ->relations(QAccessible::Label);
  // Checked before relations[0] is read, so a missing relation fails here and an empty list is not
  // indexed.
  QCOMPARE(relations.size(), 1);
  // Compares the object and not its text, so another label that also read "Filtr:" would not pass.
  QCOMPARE(relations[0].first->object(), fixture.Ui().Label10);
}

// Supplies main with a QApplication, and the moc file follows because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
