// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keyboard: the two extension fields that behave as one, the
// virtual-key codes, Enter and the default button with and without the
// warning, Esc, which fields select their text when they get the focus, and
// Shift+F10, the list menu's key.
#include <QKeyEvent>
#include <QMenu>
#include <utility>

#include "edit_fields.h"
#include "form_fixture.h"
#include "list_menu.h"
#include "virtual_key.h"

using tramsel::testing::FocusedControl;
using tramsel::testing::FormFixture;
using tramsel::testing::MessageBoxAnswerer;
using tramsel::testing::PressKey;
using tramsel::testing::SendKey;
using tramsel::testing::TypeText;
using tramsel::testing::WithModifier;

namespace {

// Both markers are negative because a QLineEdit counts its cursor positions from 0, so neither can
// be mistaken for a real caret in the same int field.
constexpr int kAllSelected = -1;  // the field's whole text is selected
// CheckCaret returns at once for this value, so a row that uses it leaves the caret and the
// selection in the focused field unchecked.
constexpr int kAnyCaret = -2;

// One scenario in a fresh window: two texts, a focus and a caret, then the keys, then the texts,
// focus and caret expected. The name becomes the row's tag in the test output.
struct ExtensionCase {
  const char* name;
  const char* edit4;  // texts before the keys
  const char* edit5;
  const char* focus;  // the field that has the focus before the keys
  // With kAllSelected the test sets no caret and relies on the selection that the field makes when
  // it gets the focus.
  int caret;          // in that field, or kAllSelected
  // "type:" is understood at the start of the string or right after another "type:" part. Its text
  // ends at the first blank, so typed text cannot hold one.
  const char* keys;   // "type:abc", or key names separated by blanks
  const char* want4;
  const char* want5;
  const char* want_focus;
  int want_caret;  // in the focused field afterwards
};

// Read together, the rows give the rule for LabeledEdit4: once it holds two characters, the next
// key moves the focus on, even Shift, Ctrl or Esc alone, while a key that edits still acts on the
// first field. Backspace and Backtab are the exceptions. In the first row "jpgpng" is split this
// way: the g finds "jp", completes "jpg" and moves the focus, so p, n and g land in LabeledEdit5
// and leave its caret at 3. Backspace or Left at the start of LabeledEdit5 leads back to the end
// of LabeledEdit4.
const ExtensionCase kExtensionCases[] = {
    {"typing jpgpng runs on into the second field", "", "", "LabeledEdit4", 0, "type:jpgpng", "jpg",
     "png", "LabeledEdit5", 3},
    {"Left with two characters moves on, the text stays", "jp", "", "LabeledEdit4", 2, "Left", "jp",
     "", "LabeledEdit5", 0},
    {"Delete with two characters moves on and still deletes", "jp", "", "LabeledEdit4", 0, "Delete",
     "p", "", "LabeledEdit5", 0},
    {"a typed character replaces the selection and moves on", "jp", "png", "LabeledEdit4",
     kAllSelected, "type:x", "x", "png", "LabeledEdit5", kAllSelected},
    {"Backspace never leaves the first field", "jp", "", "LabeledEdit4", 2, "Backspace", "j", "",
     "LabeledEdit4", 1},
    {"Right at the end of a full first field moves on before the text", "jpg", "png",
     "LabeledEdit4", 3, "Right", "jpg", "png", "LabeledEdit5", 0},
    {"Right with the whole text selected stays", "jpg", "png", "LabeledEdit4", kAllSelected,
     "Right", "jpg", "png", "LabeledEdit4", kAnyCaret},
    {"a fourth character is refused", "jpg", "", "LabeledEdit4", 3, "type:x", "jpg", "",
     "LabeledEdit4", 3},
    {"Backspace in the empty second field takes the first field's last character", "jpg", "",
     "LabeledEdit5", 0, "Backspace", "jp", "", "LabeledEdit4", 2},
    {"a second Backspace then acts in the first field", "jpg", "", "LabeledEdit5", 0,
     "Backspace Backspace", "j", "", "LabeledEdit4", 1},
    {"Backspace in the empty second field with two characters deletes nothing", "jp", "",
     "LabeledEdit5", 0, "Backspace", "jp", "", "LabeledEdit4", 2},
    {"the Backspace that empties the second field stays", "jpg", "p", "LabeledEdit5", 1,
     "Backspace", "jpg", "", "LabeledEdit5", 0},
    {"the next Backspace steps back", "jpg", "p", "LabeledEdit5", 1, "Backspace Backspace", "jp",
     "", "LabeledEdit4", 2},
    {"Left at the start of the second field steps back to the end", "jpg", "png", "LabeledEdit5", 0,
     "Left", "jpg", "png", "LabeledEdit4", 3},
    {"Left inside the second field moves the caret only", "jpg", "png", "LabeledEdit5", 1, "Left",
     "jpg", "png", "LabeledEdit5", 0},
    {"Left right after moving on steps straight back", "jp", "png", "LabeledEdit4", 2,
     "type:g Left", "jpg", "png", "LabeledEdit4", 3},
    {"Tab moves on and selects the second field", "j", "png", "LabeledEdit4", 1, "Tab", "j", "png",
     "LabeledEdit5", kAllSelected},
    {"Shift for a capital third letter lands in the second field", "jp", "", "LabeledEdit4", 2,
     "Shift+G", "jp", "G", "LabeledEdit5", 1},
    {"Shift from a selected first field leaves it unselected", "jp", "", "LabeledEdit4",
     kAllSelected, "Shift+G", "jp", "G", "LabeledEdit5", 1},
    {"Ctrl alone moves on", "jp", "png", "LabeledEdit4", 2, "Ctrl", "jp", "png", "LabeledEdit5",
     kAllSelected},
    {"Esc moves on", "jp", "png", "LabeledEdit4", 2, "Esc", "jp", "png", "LabeledEdit5",
     kAllSelected},
    {"Backtab never reaches the handler", "jp", "", "LabeledEdit4", 2, "Backtab", "jp", "",
     "LabeledEdit3", kAllSelected},
    {"a key with nothing to do in the second field", "jpg", "pn", "LabeledEdit5", 2, "type:g",
     "jpg", "png", "LabeledEdit5", 3},
};

// Turns a row's key string into key presses, calling itself for what follows typed text. For
// "type:g Left" the part after "type:" splits into "g" and "Left": g is typed, then the call with
// "Left" presses that key.
void PressNamedKeys(const QString& keys) {
  if (keys.startsWith("type:")) {
    const QStringList parts = keys.mid(5).split(' ');
    TypeText(parts[0]);
    if (parts.size() > 1) PressNamedKeys(parts.mid(1).join(' '));
    return;
  }
  // A name without a line of its own below presses nothing, so a new key name in the table needs
  // one here.
  for (const QString& name : keys.split(' ')) {
    if (name == "Left") PressKey(Qt::Key_Left);
    if (name == "Right") PressKey(Qt::Key_Right);
    if (name == "Delete") PressKey(Qt::Key_Delete);
    if (name == "Backspace") PressKey(Qt::Key_Backspace);
    if (name == "Tab") PressKey(Qt::Key_Tab);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still among the modifiers.
    if (name == "Backtab") PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    if (name == "Esc") PressKey(Qt::Key_Escape);
    if (name == "Ctrl") PressKey(Qt::Key_Control);
    // Shift has to go down as a key of its own before G. The rows expect "jp" to stay and G to
    // land in the second field, so Shift's press must already have moved the focus.
    if (name == "Shift+G") {
      WithModifier(Qt::Key_Shift, Qt::ShiftModifier,
                   [](Qt::KeyboardModifiers held) { PressKey(Qt::Key_G, held, "G"); });
    }
  }
}

// A failed check returns from this helper, not from the test that called it: the test is marked as
// failed and runs on.
void CheckCaret(const QLineEdit& edit, int caret) {
  if (caret == kAnyCaret) return;
  // This also holds for an empty field, where both strings are empty. The Backtab row relies on
  // that, as it ends in the empty LabeledEdit3.
  if (caret == kAllSelected) {
    QCOMPARE(edit.selectedText(), edit.text());
  } else {
    // The selection is checked first because a selected text has a cursor position too: "png"
    // selected from the left has its cursor at 3 and would pass as a plain caret at 3.
    QVERIFY2(!edit.hasSelectedText(), qPrintable(edit.selectedText()));
    QCOMPARE(edit.cursorPosition(), caret);
  }
}

struct MenuKeyCase {
  const char* name;
  bool files;                       // a.txt, b.txt, c.txt; else an empty folder
  // The -1 is also what row() gives for an invalid model index, so a list without a current entry
  // compares equal without a special case.
  int current;                      // the list's current entry, or -1
  Qt::KeyboardModifiers modifiers;  // held with F10
  bool opens;
};

// The last two rows enclose the one combination that counts: F10 with a modifier too few and F10
// with one too many both leave the menu closed.
const MenuKeyCase kMenuKeyCases[] = {
    {"Shift+F10 opens the menu at the current entry", true, 1, Qt::ShiftModifier, true},
    {"in an empty list at its middle", false, -1, Qt::ShiftModifier, true},
    {"F10 alone opens nothing", true, 1, Qt::NoModifier, false},
    {"Ctrl+Shift+F10 opens nothing", true, 1, Qt::ShiftModifier | Qt::ControlModifier, false},
};

// Counts the presses of one key that reach a widget.
class KeyCounter : public QObject {
 public:
  // A filter sees an event before the widget does, so a press counts whether or not the widget
  // uses it. The counter does not own the widget, and Qt drops the filter when the counter is
  // destroyed, so a counter may live more briefly than its widget.
  KeyCounter(QWidget* widget, int key) : key_(key) { widget->installEventFilter(this); }
  int Count() const { return count_; }

 protected:
  // The type is tested before the cast, since other events are not QKeyEvents. Qt's
  // ShortcutOverride, which comes ahead of a key press, is not counted, and a key that a shortcut
  // takes brings no KeyPress at all.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_) {
      ++count_;
    }
    // The base class returns false, which lets the event go on to the widget; counting changes
    // nothing for it.
    return QObject::eventFilter(watched, event);
  }

 private:
  int key_;
  int count_ = 0;
};

// F10 with the modifiers held, each modifier's own key going down first.
void PressF10(Qt::KeyboardModifiers modifiers) {
  const std::pair<int, Qt::KeyboardModifier> keys[] = {{Qt::Key_Control, Qt::ControlModifier},
                                                       {Qt::Key_Shift, Qt::ShiftModifier}};
  Qt::KeyboardModifiers held;
  for (const auto& [key, modifier] : keys) {
    if (!(modifiers & modifier)) continue;
    // A modifier's own press carries the state from before it. For Ctrl+Shift, Ctrl goes down with
    // no modifier, Shift with Ctrl held, and F10 then comes with both.
    SendKey(true, key, held);
    held |= modifier;
  }
  PressKey(Qt::Key_F10, held);
  for (const auto& [key, modifier] : keys) {
    if (!(held & modifier)) continue;
    // The release still carries the modifier that is being let go, while held already lacks it for
    // the next round: Ctrl comes up with Ctrl and Shift, then Shift with Shift alone.
    held &= ~modifier;
    SendKey(false, key, held | modifier);
  }
}

// The event is built without text, so the code can come only from the key and the modifiers, not
// from a typed character.
std::uint16_t CodeOf(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return tramsel::VirtualKeyCode(QKeyEvent(QEvent::KeyPress, key, modifiers));
}

}  // namespace

class KeysTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // QTest runs a slot whose name ends in _data ahead of the test of the same name, then runs that
  // test once for each row it added.
  void extensionFieldsBehaveAsOne_data();
  void extensionFieldsBehaveAsOne();
  void keyHandlersGetVirtualKeyCodes();
  void enterPressesTheDefaultButtonFromAField();
  void enterPressesTheFocusedButton();
  void enterClosesTheWarningFirst();
  void okButtonWithTheFocusLeavesNoFocus();
  void enterWithAModifierPressesNothing();
  void plainEnterNeverReachesTheKeyHandlers();
  void escPressesNothingAndClosesNothing();
  void tabSelectsTheWholeTextAClickDoesNot();
  void clickIntoNameSSelectsItsText();
  void shiftF10OpensTheListMenu_data();
  void shiftF10OpensTheListMenu();
  void shiftF10StaysWithTheOtherControls();
};

void KeysTest::extensionFieldsBehaveAsOne_data() {
  // The column holds an index into the table, so the case struct need not be made known to Qt's
  // meta-type system.
  QTest::addColumn<int>("row");
  for (int row = 0; row < static_cast<int>(std::size(kExtensionCases)); ++row) {
    QTest::newRow(kExtensionCases[row].name) << row;
  }
}

void KeysTest::extensionFieldsBehaveAsOne() {
  QFETCH(int, row);
  const ExtensionCase& test = kExtensionCases[row];
  // The fixture is local, so each row starts with its own window and no row depends on the one
  // before.
  FormFixture fixture;
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  // The texts go in before the focus, so a selection made on getting the focus covers the row's
  // text.
  ui.LabeledEdit4->setText(test.edit4);
  ui.LabeledEdit5->setText(test.edit5);
  // The names in the table must be object names of line edits in the form, as the pointer is used
  // unchecked.
  auto* start = form.findChild<QLineEdit*>(test.focus);
  start->setFocus();
  // Setting a position also clears the selection that getting the focus made, which gives a plain
  // caret.
  if (test.caret != kAllSelected) start->setCursorPosition(test.caret);

  PressNamedKeys(test.keys);

  QCOMPARE(ui.LabeledEdit4->text(), QString(test.want4));
  QCOMPARE(ui.LabeledEdit5->text(), QString(test.want5));
  QCOMPARE(FocusedControl(), QString(test.want_focus));
  CheckCaret(*form.findChild<QLineEdit*>(test.want_focus), test.want_caret);
  // A field without the focus shows no selection.
  for (QLineEdit* field : {ui.LabeledEdit4, ui.LabeledEdit5}) {
    // This covers the field that was left, for example after Shift is pressed in a fully selected
    // LabeledEdit4.
    if (!field->hasFocus()) QVERIFY(!field->hasSelectedText());
  }
}

void KeysTest::keyHandlersGetVirtualKeyCodes() {
  QCOMPARE(CodeOf(Qt::Key_Backspace), 8);
  QCOMPARE(CodeOf(Qt::Key_Left), 37);
  QCOMPARE(CodeOf(Qt::Key_Right), 39);
  QCOMPARE(CodeOf(Qt::Key_Up), 38);
  QCOMPARE(CodeOf(Qt::Key_Delete), 46);
  QCOMPARE(CodeOf(Qt::Key_Escape), 27);
  // Shift's own code must not change when the event already lists Shift as held.
  QCOMPARE(CodeOf(Qt::Key_Shift, Qt::ShiftModifier), 16);
  QCOMPARE(CodeOf(Qt::Key_Control), 17);
  QCOMPARE(CodeOf(Qt::Key_Alt), 18);
  QCOMPARE(CodeOf(Qt::Key_G), 71);
  // Shift leaves the code as it is: it stands for the key, not for the small or capital letter.
  QCOMPARE(CodeOf(Qt::Key_G, Qt::ShiftModifier), 71);
  QCOMPARE(CodeOf(Qt::Key_7), 55);
  QCOMPARE(CodeOf(Qt::Key_F5), 116);
  // Qt's own value for this key is 46, the ASCII code of the full stop, which here is the code of
  // Delete. Passing Qt's values through would mix up the two keys.
  QCOMPARE(CodeOf(Qt::Key_Period), 190);
}

void KeysTest::enterPressesTheDefaultButtonFromAField() {
  FormFixture fixture;
  fixture.MakeFile("a_b.txt");
  fixture.Open();
  fixture.Ui().CoNahradit->setFocus();
  // With CimNahradit empty the typed character is removed from the name: "a_b.txt" becomes
  // "ab.txt", and the "b" further down makes it "a.txt".
  TypeText("_");
  PressKey(Qt::Key_Return);
  QCOMPARE(fixture.Names(), QStringList({"ab.txt"}));
  // The keypad's Enter too, from the list.
  fixture.Ui().FileListBox1->setFocus();
  fixture.Ui().CoNahradit->setText("b");
  // Qt gives the keypad's Enter a key code of its own and sets KeypadModifier, so the modifiers
  // are not empty here. It must still count as Enter without a modifier.
  PressKey(Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(fixture.Names(), QStringList({"a.txt"}));
}

void KeysTest::enterPressesTheFocusedButton() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  fixture.Open();
  fixture.Ui().CoNahradit->setText("a");  // Button1 would remove the a
  fixture.Ui().dle_vzniku->setFocus();
  // The answerer has to exist before the key goes down, because the message box comes up within
  // PressKey and is counted right after it.
  MessageBoxAnswerer answerer;
  PressKey(Qt::Key_Return);
  QCOMPARE(answerer.Boxes().size(), 1);
  QCOMPARE(answerer.Boxes()[0].text, QString("Přepis dokončen..."));
  // Had Enter gone to the default button, the name would be ".txt", so "Name1.txt" shows which of
  // the two buttons was pressed.
  QCOMPARE(fixture.Names(), QStringList({"Name1.txt"}));
  fixture.Reactivate();
  QCOMPARE(FocusedControl(), QString("dle_vzniku"));
  // Space presses it too.
  PressKey(Qt::Key_Space, Qt::NoModifier, " ");
  QCOMPARE(answerer.Boxes().size(), 2);
}

// Three Enters take three different ways: the first starts the pass, which stops at the warning,
// the second closes the warning, and the third renames. The default button moves to SchovejHlaseni
// and back in between.
void KeysTest::enterClosesTheWarningFirst() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoPredFrontBack->setText(":");
  ui.CoPredFrontBack->setFocus();
  PressKey(Qt::Key_Return);  // the pass runs and finds the colon
  QVERIFY(ui.Panel1->isVisible());
  // Button1 must give up being the default while the warning shows, or Enter would start the pass
  // again instead of closing the panel.
  QVERIFY(!ui.Button1->isDefault());
  QCOMPARE(form.DefaultButton(), ui.SchovejHlaseni);

  ui.CoNahradit->setText("a");
  ui.CoNahradit->setFocus();
  PressKey(Qt::Key_Return);  // closes the warning, renames nothing
  QVERIFY(!ui.Panel1->isVisible());
  QVERIFY(ui.Button1->isDefault());
  QCOMPARE(FocusedControl(), QString("CoNahradit"));
  // CoNahradit already holds "a", so a pass would have made this ".txt". The unchanged name proves
  // that the second Enter went to the warning alone.
  QCOMPARE(fixture.Names(), QStringList({"a.txt"}));
  QCOMPARE(ui.CoNahradit->text(), QString("a"));

  PressKey(Qt::Key_Return);  // now the pass
  QCOMPARE(fixture.Names(), QStringList({".txt"}));
}

void KeysTest::okButtonWithTheFocusLeavesNoFocus() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CoPredFrontBack->setText("|");
  QTest::mouseClick(ui.Button1, Qt::LeftButton);
  QVERIFY(ui.Panel1->isVisible());
  // While the panel shows, its button follows LabeledEdit2 in the tab order, so one Tab reaches
  // it.
  ui.LabeledEdit2->setFocus();
  PressKey(Qt::Key_Tab);
  QCOMPARE(FocusedControl(), QString("SchovejHlaseni"));
  PressKey(Qt::Key_Space, Qt::NoModifier, " ");
  QVERIFY(!ui.Panel1->isVisible());
  // Hiding the focused button must not hand the focus to a neighbour; the Enter and the Tab that
  // follow both start from no focus.
  QCOMPARE(QApplication::focusWidget(), nullptr);
  // Enter with no focus presses the default button, Button1 again.
  ui.CoNahradit->setText("a");
  PressKey(Qt::Key_Return);
  QCOMPARE(fixture.Names(), QStringList({".txt"}));
  QCOMPARE(QApplication::focusWidget(), nullptr);
  PressKey(Qt::Key_Tab);
  QCOMPARE(FocusedControl(), QString("Button1"));
}

void KeysTest::enterWithAModifierPressesNothing() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  fixture.Open();
  fixture.Ui().CoNahradit->setText("a");
  fixture.Ui().CoNahradit->setFocus();
  // Ctrl is held as a real key would be. Plain Enter in the same state would turn "a.txt" into
  // ".txt", so the unchanged name is the proof.
  WithModifier(Qt::Key_Control, Qt::ControlModifier,
               [](Qt::KeyboardModifiers held) { PressKey(Qt::Key_Return, held); });
  QCOMPARE(fixture.Names(), QStringList({"a.txt"}));
}

void KeysTest::plainEnterNeverReachesTheKeyHandlers() {
  FormFixture fixture;  // an empty list: the pass changes nothing
  fixture.Open();
  // Two characters is the length at which the next key moves on, so a focus that stays shows that
  // Enter was taken before the field's key handler.
  fixture.Ui().LabeledEdit4->setText("jp");
  fixture.Ui().LabeledEdit4->setFocus();
  PressKey(Qt::Key_Return);
  QCOMPARE(FocusedControl(), QString("LabeledEdit4"));  // the handler would move on
  QCOMPARE(fixture.Ui().LabeledEdit4->text(), QString("jp"));
}

void KeysTest::escPressesNothingAndClosesNothing() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  TForm1& form = fixture.Open();
  // The filled field makes a wrong button press visible: a pass would rename the file to ".txt".
  fixture.Ui().CoNahradit->setText("a");
  for (QWidget* focus : std::initializer_list<QWidget*>{
           fixture.Ui().Button1, fixture.Ui().CoNahradit, fixture.Ui().FileListBox1}) {
    focus->setFocus();
    PressKey(Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QCOMPARE(fixture.Names(), QStringList({"a.txt"}));
    QCOMPARE(fixture.Ui().CoNahradit->text(), QString("a"));
  }
}

void KeysTest::tabSelectsTheWholeTextAClickDoesNot() {
  FormFixture fixture;
  fixture.Open();
  const auto& ui = fixture.Ui();
  ui.CimNahradit->setText("hello");
  ui.CoNahradit->setFocus();
  PressKey(Qt::Key_Tab);
  QCOMPARE(FocusedControl(), QString("CimNahradit"));
  QCOMPARE(ui.CimNahradit->selectedText(), QString("hello"));
  // Going back and forth shows that the text is selected on a second entry too, not just on the
  // first.
  PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  PressKey(Qt::Key_Tab);
  QCOMPARE(ui.CimNahradit->selectedText(), QString("hello"));

  // The focus goes elsewhere first, so that the click is what brings it into the field.
  ui.Button1->setFocus();
  const QPoint middle = ui.CimNahradit->rect().center();
  QTest::mouseClick(ui.CimNahradit, Qt::LeftButton, Qt::NoModifier, middle);
  QCOMPARE(FocusedControl(), QString("CimNahradit"));
  QVERIFY(!ui.CimNahradit->hasSelectedText());
  // The exact position depends on the font; above 0 is enough to show that the click placed the
  // caret.
  QVERIFY(ui.CimNahradit->cursorPosition() > 0);
}

void KeysTest::clickIntoNameSSelectsItsText() {
  FormFixture fixture;
  fixture.Open();
  tramsel::Edit& names = *fixture.Ui().NameS;
  // The point lies a few pixels beyond "Na", inside the word, where an ordinary click would leave
  // a caret and no selection.
  const QPoint middle(names.fontMetrics().horizontalAdvance("Na") + 4, names.height() / 2);
  QTest::mouseClick(&names, Qt::LeftButton, Qt::NoModifier, middle);
  QCOMPARE(FocusedControl(), QString("NameS"));
  QCOMPARE(names.selectedText(), QString("Name"));
  // Dragging over part of it ends in the whole text too.
  names.setCursorPosition(0);
  // The drag runs from near the left edge to just past "Na". Left to itself it would select only
  // part of the word; the release has to widen that to "Name".
  QTest::mousePress(&names, Qt::LeftButton, Qt::NoModifier, QPoint(3, names.height() / 2));
  QTest::mouseMove(&names, middle);
  QTest::mouseRelease(&names, Qt::LeftButton, Qt::NoModifier, middle);
  QCOMPARE(names.selectedText(), QString("Name"));
  // Tab into it selects it as well.
  fixture.Ui().dle_vzniku->setFocus();
  // Clears what the drag left selected, so that the next selection can come only from the Tab.
  names.deselect();
  PressKey(Qt::Key_Tab);
  QCOMPARE(FocusedControl(), QString("NameS"));
  QCOMPARE(names.selectedText(), QString("Name"));
}

void KeysTest::shiftF10OpensTheListMenu_data() {
  QTest::addColumn<int>("row");
  for (int row = 0; row < static_cast<int>(std::size(kMenuKeyCases)); ++row) {
    QTest::newRow(kMenuKeyCases[row].name) << row;
  }
}

// Where the menu key opens it: at the middle of the current entry, or of a
// list without one.
void KeysTest::shiftF10OpensTheListMenu() {
  QFETCH(int, row);
  const MenuKeyCase& test = kMenuKeyCases[row];
  FormFixture fixture;
  if (test.files) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) fixture.MakeFile(name);
  }
  TForm1& form = fixture.Open();
  tramsel::FileListBox& list = *fixture.Ui().FileListBox1;
  list.setFocus();
  if (test.current >= 0) list.setCurrentIndex(list.model()->index(test.current, 0));
  // Makes sure of the starting point: an empty list has no current entry and gives -1, as its row
  // says.
  QCOMPARE(list.currentIndex().row(), test.current);

  const QMenu& menu = form.ListMenu().Menu();
  PressF10(test.modifiers);

  if (!test.opens) {
    QVERIFY(!menu.isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    return;
  }
  // Waits while events are handled, so the menu may also open from an event that comes after the
  // key press.
  QTRY_VERIFY(menu.isVisible());
  QCOMPARE(QApplication::activePopupWidget(), &menu);
  QStringList entries;
  for (const QAction* action : menu.actions()) entries.append(action->text());
  QCOMPARE(entries,
           QStringList({"Náhled přejmenování…", "fotografie (Dle vzniku dle data pořízení)",
                        "Vrátit poslední přepis…", "Historie…", "Otevřít složku…"}));
  if (test.current >= 0) {
    const QPoint entry = list.visualRect(list.currentIndex()).center();
    // visualRect counts from the viewport, not from the list with its frame, so the viewport has
    // to map the point. The menu's top left corner lies on it.
    QCOMPARE(menu.pos(), list.viewport()->mapToGlobal(entry));
  } else {
    // As near as the list's frame allows.
    const QPoint off = menu.pos() - list.mapToGlobal(list.rect().center());
    // The distance is the sum of both axes, each allowed the frame's width and one pixel: a frame
    // 2 wide permits 6 in all.
    QVERIFY2(off.manhattanLength() <= 2 * (list.frameWidth() + 1),
             qPrintable(QStringLiteral("%1, %2 off").arg(off.x()).arg(off.y())));
  }

  PressKey(Qt::Key_Escape);
  QTRY_VERIFY(!menu.isVisible());
  // Closing the menu with Esc must give the keyboard back to the list and leave its current entry
  // alone.
  QCOMPARE(FocusedControl(), QString("FileListBox1"));
  QCOMPARE(list.currentIndex().row(), test.current);
}

// Only the list opens its menu on Shift+F10: no shortcut of the window takes
// the key from the control that has the focus.
void KeysTest::shiftF10StaysWithTheOtherControls() {
  FormFixture fixture;
  fixture.MakeFile("a.txt");
  TForm1& form = fixture.Open();
  const auto& ui = fixture.Ui();
  for (QWidget* control :
       std::initializer_list<QWidget*>{ui.CoNahradit, ui.LabeledEdit4, ui.Button1, ui.NameS}) {
    // LabeledEdit4 is empty in a new window, so the Shift that goes down ahead of F10 does not
    // move the focus on, as it would with two characters.
    control->setFocus();
    // A new counter for each control starts at 0. A count of 0 would mean that something took the
    // key on its way, and 2 that it arrived twice.
    const KeyCounter counter(control, Qt::Key_F10);
    PressF10(Qt::ShiftModifier);
    QCOMPARE(counter.Count(), 1);
    QVERIFY(!form.ListMenu().Menu().isVisible());
    QCOMPARE(FocusedControl(), control->objectName());
  }
}

// Supplies main with a QApplication, which widgets need. The moc file is included after it because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(KeysTest)
#include "keys_test.moc"
