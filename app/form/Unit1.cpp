// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "edit_fields.h"
#include "edit_selection.h"
#include "file_list_box.h"
#include "folder_opener.h"
#include "form_widgets.h"
#include "history_window.h"
#include "list_menu.h"
#include "long_work.h"
#include "message_box.h"
#include "pass_journal.h"
#include "preview_window.h"
#include "qt_text.h"
#include "rename/environment.h"
#include "rename/file_system.h"
#include "rename/rename_by_date.h"
#include "rename/rename_pass.h"
#include "rename/undo.h"
#include "status_bar.h"
#include "texts/outcome_text.h"
#include "texts/system_error_text.h"
#include "ui_Unit1.h"
#include "undo_question.h"
#include "version_record.h"
#include "virtual_key.h"
#include "window_undo.h"

using tramsel::ControlValues;
using tramsel::FromQString;
using tramsel::ReadResult;
using tramsel::Restore;
using tramsel::Selection;
using tramsel::SelectionOf;
using tramsel::SelStart;
using tramsel::SetSelLength;
using tramsel::SetSelStart;
using tramsel::ShowMessage;
using tramsel::ShowStatus;
using tramsel::Text;
using tramsel::TextLength;
using tramsel::ToQString;

namespace {

QString CountCaption(int count) {
  return QStringLiteral("Počet souborů k přepisu: ") + QString::number(count);
}

// "Název si ponechalo 2 z 5 souborů.": files of a rename by date that kept
// their names.
QString KeptNamesLine(int kept, int numbered) {
  return QStringLiteral("Název si %1 %2 z %3 %4.")
      .arg(kept == 1 ? QStringLiteral("ponechal") : QStringLiteral("ponechalo"))
      .arg(kept)
      .arg(numbered)
      .arg(numbered == 1 ? QStringLiteral("souboru") : QStringLiteral("souborů"));
}

QString ReadFailureText(const tramsel::FileList& list) {
  const QString reason = QString::fromStdString(tramsel::SystemErrorText(list.LastError()));
  const QString directory = ToQString(list.Directory());
  if (list.ListingFailed()) {
    return QStringLiteral("Obsah adresáře „%1“ nelze vypsat: %2.").arg(directory, reason);
  }
  return QStringLiteral("Do adresáře „%1“ nelze přejít: %2.").arg(directory, reason);
}

// The box after work that stopped says how far it came, and why where its
// journal could take no more.
QString StopText(const QString& how_far, const tramsel::PassEnd& end,
                 const tramsel::JournalWriter* journal, bool undo) {
  if (!end.journal_failed || journal == nullptr) return how_far;
  QString reason = QString::fromStdString(tramsel::JournalStopReason(*journal, undo));
  reason[0] = reason[0].toUpper();
  return how_far + QStringLiteral("\n\n") + reason + u'.';
}

// How far a stopped undo came, of the renames that were still out when it
// began, and what takes back the rest: another Ctrl+Z would meet a full or
// closed state folder again.
QString UndoStoppedText(const tramsel::UndoResult& result) {
  const QString how_far = QStringLiteral("Vracení zastaveno po %1 z %2 přejmenování. ")
                              .arg(result.end.handled)
                              .arg(result.total - result.earlier);
  if (result.end.journal_failed) {
    return how_far + QStringLiteral(
                         "Zbytek vrátí „tramsel-cli --undo --no-journal“, nebo další Ctrl+Z, "
                         "až půjde do složky záznamů zapisovat.");
  }
  return how_far + QStringLiteral("Zbytek vrátí další Ctrl+Z.");
}

}  // namespace

void ShowFailure(QWidget* parent, const std::exception_ptr& error) {
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    text = QStringLiteral(
        "Nedostatek paměti: práce se zastavila. Soubory, které už byly "
        "přejmenovány, mají nové názvy; ostatní své původní.");
  } catch (const std::exception& exception) {
    text = QStringLiteral(
               "Vnitřní chyba: %1. Práce se zastavila; soubory, které už byly "
               "přejmenovány, mají nové názvy.")
               .arg(QString::fromLocal8Bit(exception.what()));
  } catch (...) {
    text = QStringLiteral(
        "Vnitřní chyba. Práce se zastavila; soubory, které už byly "
        "přejmenovány, mají nové názvy.");
  }
  ShowMessage(parent, QMessageBox::Critical, text);
}

namespace {

// A label is as wide as its text, as Windows labels (AutoSize) are.
void FitToText(QLabel* label) { label->resize(label->sizeHint().width(), label->height()); }

// The check box's caption is longer than its 204 pixels allow in the fonts
// that stand in for "MS Sans Serif": the letters move closer together until
// the whole caption fits, rather than the layout changing.
void FitCaption(QCheckBox& box) {
  QFont font = box.font();
  for (qreal spacing = 0; box.sizeHint().width() > box.width() && spacing > -1.5;) {
    spacing -= 0.1;
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    box.setFont(font);
  }
}

void SetText(QLineEdit& edit, const Text& text) { edit.setText(ToQString(text)); }

// The text controls that the rename pass reads, each with its widget; the
// radio group and the check box are the two others.
struct TextControl {
  Text ControlValues::*value;
  QLineEdit* widget;
};

std::array<TextControl, 11> TextControls(const Ui::TForm1& ui) {
  return {{
      {&ControlValues::CoNahradit, ui.CoNahradit},
      {&ControlValues::CimNahradit, ui.CimNahradit},
      {&ControlValues::CoPredFrontBack, ui.CoPredFrontBack},
      {&ControlValues::LabeledEdit1, ui.LabeledEdit1},
      {&ControlValues::LabeledEdit2, ui.LabeledEdit2},
      {&ControlValues::LabeledEdit3, ui.LabeledEdit3},
      {&ControlValues::LabeledEdit4, ui.LabeledEdit4},
      {&ControlValues::LabeledEdit5, ui.LabeledEdit5},
      {&ControlValues::ZapisRadu, ui.ZapisRadu},
      {&ControlValues::LabeledEdit7, ui.LabeledEdit7},
      {&ControlValues::LabeledEdit8, ui.LabeledEdit8},
  }};
}

}  // namespace

QPoint CentredPanelPosition(QSize window_outer_size, QSize panel_size) {
  return {window_outer_size.width() / 2 - panel_size.width() / 2,
          window_outer_size.height() / 2 - panel_size.height() / 2};
}

TForm1::TForm1(tramsel::FileSystem& files, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      long_work_(new tramsel::LongWork(this)),
      files_(files) {
  // The layout's fixed places need the widths of "MS Sans Serif", which only
  // Windows has; DejaVu Sans Condensed comes within a few pixels of them.
  static const bool substituted = [] {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QStringLiteral("DejaVu Sans Condensed"));
    return true;
  }();
  Q_UNUSED(substituted);
  ui_->setupUi(this);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowIcon(QIcon(QStringLiteral(":/tramsel/tramsel.png")));

  // The manifest that asks Windows for its visual style: nothing to do on
  // screen, Qt draws the controls in the system's style by itself.
  auto* manifest = new QObject(this);
  manifest->setObjectName(QStringLiteral("XPManifest1"));

  ui_->Panel1->hide();
  ui_->Panel1->raise();  // above every other control when shown
  ui_->ListBox1->hide();

  // At start the mask combo box shows "*.*" with no item chosen.
  const QString mask = ui_->FiltrPripon->currentText();
  ui_->FiltrPripon->setCurrentIndex(-1);
  ui_->FiltrPripon->setEditText(mask);

  tramsel::SetUpStatusBar(*ui_->StatusBar1);

  for (QLabel* label :
       {ui_->PocSoubPrepsat, ui_->Label10, ui_->Label8, ui_->Label5, ui_->Label6, ui_->Label7}) {
    FitToText(label);
  }
  FitCaption(*ui_->ZamenABFrontBack);

  // A taskbar or a minimised window shows the application's name, not the
  // long caption.
  setWindowIconText(QString::fromUtf8(tramsel::kApplicationTitle));
  // Screen readers announce a field by the label that belongs to it.
  ui_->Label10->setBuddy(ui_->FiltrPripon);
  ui_->FileListBox1->setAccessibleName(QStringLiteral("Soubory k přepisu"));
  ui_->NameS->setAccessibleName(QStringLiteral("Název pro Dle vzniku"));

  connect(ui_->Button1, &QPushButton::clicked, this, [this] { Button1Click(ui_->Button1); });
  connect(ui_->FileListBox1, &tramsel::FileListBox::Click, this,
          [this] { FileListBox1Click(ui_->FileListBox1); });
  connect(ui_->FileListBox1, &tramsel::FileListBox::Change, this,
          [this] { FileListBox1Change(ui_->FileListBox1); });
  connect(ui_->SchovejHlaseni, &QPushButton::clicked, this,
          [this] { SchovejHlaseniClick(ui_->SchovejHlaseni); });
  connect(ui_->FiltrPripon, &tramsel::ComboBox::Change, this,
          [this] { FiltrPriponChange(ui_->FiltrPripon); });
  connect(ui_->dle_vzniku, &QPushButton::clicked, this,
          [this] { dle_vznikuClick(ui_->dle_vzniku); });
  connect(ui_->NameS, &tramsel::Edit::Clicked, this, [this] { NameSClick(ui_->NameS); });
  list_menu_ = new tramsel::ListMenu(ui_->FileListBox1, this);
  list_menu_->Add(QStringLiteral("Náhled přejmenování…"), Qt::Key_F5, [this] { OpenPreview(); });
  ConnectPreview();
  // Keys are seen before the control that they go to (eventFilter).
  qApp->installEventFilter(this);

  // A text field with typing of its own to undo takes Ctrl+Z itself
  // (ShortcutOverride); everywhere else it takes back the last pass.
  list_menu_->Add(QStringLiteral("Vrátit poslední přepis…"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                  [this] { UndoLastPass(); });
  list_menu_->Add(QStringLiteral("Historie…"), QKeySequence(Qt::CTRL | Qt::Key_H),
                  [this] { OpenHistory(); });
  folder_opener_ = new tramsel::FolderOpener(this, ui_->FileListBox1);
  connect(folder_opener_, &tramsel::FolderOpener::Opened, ui_->StatusBar1,
          &QStatusBar::clearMessage);
  list_menu_->Add(QStringLiteral("Otevřít složku…"), QKeySequence(Qt::CTRL | Qt::Key_O),
                  [this] { folder_opener_->Choose(); });

  FormCreate(this);
}

TForm1::~TForm1() = default;

QPushButton* TForm1::DefaultButton() const {
  for (QPushButton* button : {ui_->Button1, ui_->SchovejHlaseni}) {
    if (button->isDefault() && button->isVisibleTo(this) && button->isEnabled()) return button;
  }
  return nullptr;
}

void TForm1::FormCreate(QObject* /*Sender*/) {
  const Text executable = tramsel::OwnExecutablePath();
  if (const std::uint32_t size = tramsel::VersionRecordSize(executable); size != 0) {
    std::vector<char> buffer(size);  // zero-filled, freed on return
    // A record that cannot be read leaves the buffer empty: no version.
    tramsel::ReadVersionRecord(executable, buffer);
    const std::optional<std::string> version =
        tramsel::QueryVersionValue(buffer, "StringFileInfo\\040504E2\\FileVersion");
    setWindowTitle(windowTitle() + QStringLiteral("  verze:") +
                   QString::fromUtf8(version.value_or(std::string())));
  }
  // The outer size as it stands now; Qt knows the frame only once the
  // window is on the screen.
  ui_->Panel1->move(CentredPanelPosition(frameGeometry().size(), ui_->Panel1->size()));
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  CentreOnScreen();
  ReadSucceeded(ui_->FileListBox1->Create());
  ui_->Button1->setFocus();
}

bool TForm1::event(QEvent* event) {
  // On X11 the frame's size is known only once the window manager has put
  // the window on the screen: centre it again when that changed the size.
  if (event->type() == QEvent::WindowActivate && shown_ && !recentred_) {
    recentred_ = true;
    if (frameGeometry().size() != centred_outer_size_) CentreOnScreen();
  }
  return QWidget::event(event);
}

void TForm1::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QRect desktop = screen->virtualGeometry();
  const QSize outer = frameGeometry().size();
  centred_outer_size_ = outer;
  move(std::max(area.left() + (area.width() - outer.width()) / 2, desktop.left()),
       std::max(area.top() + (area.height() - outer.height()) / 2, desktop.top()));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() == this) return HandleKeyPress(widget, static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

bool TForm1::HandleKeyPress(QWidget* receiver, QKeyEvent* key) {
  if (redelivering_key_) return false;
  // A key goes down in the focused control, or in the window when no control
  // has the focus; Qt hands an unused key on to the parents, but that is no
  // new key.
  QWidget* focus = QApplication::focusWidget();
  if (receiver != (focus != nullptr ? focus : this)) return false;

  const Qt::KeyboardModifiers modifiers =
      key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (enter && modifiers == Qt::NoModifier) {
    // Enter presses the focused button, otherwise the default button.
    auto* button = qobject_cast<QPushButton*>(focus);
    if (button == nullptr) button = DefaultButton();
    if (button != nullptr) button->click();
    return true;
  }
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  if (tab && (modifiers & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
    return false;  // the tab order, which Qt walks itself
  }

  QLineEdit* edit = nullptr;
  if (receiver == ui_->LabeledEdit4) edit = ui_->LabeledEdit4;
  if (receiver == ui_->LabeledEdit5) edit = ui_->LabeledEdit5;
  if (edit == nullptr) return false;

  const Selection selection = SelectionOf(*edit);
  std::uint16_t code = tramsel::VirtualKeyCode(*key);
  if (edit == ui_->LabeledEdit4) {
    LabeledEdit4KeyDown(edit, code, key->modifiers());
  } else {
    LabeledEdit5KeyDown(edit, code, key->modifiers());
  }
  if (edit->hasFocus()) return false;  // the key takes its effect as usual

  // The handler gave the focus to the other field, yet the key still acts on
  // the field in which it went down, with the selection that it had there
  // (Qt dropped it with the focus). Afterwards the field shows no selection,
  // as an unfocused field does on Windows.
  Restore(*edit, selection);
  redelivering_key_ = true;
  QCoreApplication::sendEvent(edit, key);
  redelivering_key_ = false;
  if (!edit->hasFocus()) edit->deselect();
  key->accept();
  return true;
}

ControlValues TForm1::ReadControlValues() const {
  ControlValues values;
  for (const TextControl& control : TextControls(*ui_)) {
    values.*control.value = FromQString(control.widget->text());
  }
  values.RadioGroup1 = ui_->RadioGroup1->ItemIndex();
  values.ZamenABFrontBack = ui_->ZamenABFrontBack->isChecked();
  return values;
}

// Only what differs is written: setText would move the cursor and drop the
// undo history of a field that keeps its text.
void TForm1::WriteControlValues(const ControlValues& values) {
  for (const TextControl& control : TextControls(*ui_)) {
    if (FromQString(control.widget->text()) != values.*control.value) {
      SetText(*control.widget, values.*control.value);
    }
  }
  if (ui_->RadioGroup1->ItemIndex() != values.RadioGroup1) {
    ui_->RadioGroup1->SetItemIndex(values.RadioGroup1);
  }
  ui_->ZamenABFrontBack->setChecked(values.ZamenABFrontBack);
}

bool TForm1::ReadSucceeded(ReadResult result) {
  if (result != ReadResult::kFailed) return true;
  ShowMessage(this, QMessageBox::Critical, ReadFailureText(ui_->FileListBox1->List()));
  return false;
}

void TForm1::Button1Click(QObject* /*Sender*/) {
  tramsel::FileListBox& list = *ui_->FileListBox1;
  if (list.List().Count() == 0) return;
  ui_->StatusBar1->clearMessage();

  ControlValues values = ReadControlValues();
  // Journaled like a pass of tramsel-cli, which can take it back.
  const tramsel::WindowJournal journal = tramsel::OpenWindowJournal(
      list.List(), tramsel::RenamePassHeader({}, {}, values, list.List().Mask()));
  if (journal.writer == nullptr && !RenameWithoutJournal(journal.problem)) return;
  tramsel::FileSystem& files = files_;
  const Text own_exe_name = tramsel::OwnExecutableName();
  tramsel::PassHooks hooks;
  hooks.identities = &list.List().Identities();
  hooks.journal = journal.writer.get();
  long_work_->Attach(hooks);
  tramsel::RenamePassResult result;
  Preview().PassStarted();
  // Once the fields are emptied and the list is read again, whichever way
  // the handler ends (also when the work throws); the changes it makes
  // meanwhile do not count.
  const auto show_in_preview =
      qScopeGuard([&] { Preview().PassEnded(std::move(result.outcomes), false); });
  long_work_->Run([&] {
    result = tramsel::RunRenamePass(list.List().Names(), values, own_exe_name, files, hooks);
  });
  const std::size_t total = list.List().Names().size();
  tramsel::FinishWindowJournal(journal.writer.get(), result.outcomes, result.end, total);
  ShowStatus(*ui_->StatusBar1,
             {tramsel::StatusCommand::kPass, tramsel::CountOutcomes(result.outcomes),
              result.end.stopped, journal.writer != nullptr});
  if (result.series_reset) WriteControlValues(values);
  if (result.warning) {
    ui_->Panel1->show();
    ui_->Button1->setDefault(false);
  }

  // setText, not clear: the fields keep nothing to undo, so that Ctrl+Z in
  // them takes back the pass.
  for (QLineEdit* field :
       std::initializer_list<QLineEdit*>{ui_->LabeledEdit1, ui_->LabeledEdit2, ui_->LabeledEdit3,
                                         ui_->LabeledEdit4, ui_->LabeledEdit5, ui_->ZapisRadu}) {
    field->setText(QString());
  }
  if (ui_->LabeledEdit5->hasFocus()) ui_->LabeledEdit4->setFocus();
  // After a pass that stopped early the list shows what it did.
  if (!ReadSucceeded(list.Update())) return;
  for (QLineEdit* field : {ui_->CoNahradit, ui_->CimNahradit, ui_->CoPredFrontBack}) {
    field->setText(QString());
  }
  if (result.end.interrupted) {
    ShowFailure(this, result.end.interrupted);
  } else if (result.end.stopped) {
    ShowMessage(this, QMessageBox::Information,
                StopText(tramsel::LongWork::StoppedText(
                             result.end.handled, total,
                             journal.writer != nullptr && journal.writer->Recorded() > 0),
                         result.end, journal.writer.get(), false));
  }
}

bool TForm1::RenameWithoutJournal(const QString& problem) {
  return tramsel::AskYesNo(this,
                           problem + QStringLiteral("\n\nPřejmenovat přesto, bez záznamu a bez "
                                                    "možnosti vrátit přepis zpět?"));
}

tramsel::PreviewWindow& TForm1::Preview() {
  if (preview_ == nullptr) {
    preview_ = new tramsel::PreviewWindow(this, ui_->FileListBox1->List(), [this](bool by_date) {
      return tramsel::PreviewInput::Of(ui_->FileListBox1->List(), ReadControlValues(),
                                       FromQString(ui_->NameS->text()), by_date);
    });
  }
  return *preview_;
}

void TForm1::OpenPreview() {
  Preview().show();
  preview_->raise();
}

void TForm1::ConnectPreview() {
  const auto changed = [this] {
    if (preview_ != nullptr) preview_->Changed();
  };
  for (const TextControl& control : TextControls(*ui_)) {
    connect(control.widget, &QLineEdit::textChanged, this, changed);
  }
  connect(ui_->NameS, &QLineEdit::textChanged, this, changed);
  for (QRadioButton* button : ui_->RadioGroup1->Buttons()) {
    connect(button, &QRadioButton::toggled, this, changed);
  }
  connect(ui_->ZamenABFrontBack, &QCheckBox::toggled, this, changed);
  connect(ui_->FileListBox1, &tramsel::FileListBox::Change, this, changed);
}

void TForm1::FileListBox1Click(QObject* /*Sender*/) {
  const std::optional<Text> selected = ui_->FileListBox1->SelectedEntry();
  if (!selected) {
    ui_->CoNahradit->clear();
    return;
  }
  const Text& name = *selected;
  const std::size_t dot = name.rfind(U'.');
  const Text extension = dot == Text::npos ? Text() : name.substr(dot);
  if (extension.empty()) {
    SetText(*ui_->CoNahradit, name);
  } else {
    SetText(*ui_->CoNahradit,
            tramsel::TextCopy(name, 1, tramsel::Length(name) - tramsel::Length(extension)));
  }
}

void TForm1::SchovejHlaseniClick(QObject* /*Sender*/) {
  // Qt would hand the focus on to the next control; here nothing keeps it,
  // and the next Tab starts the tab order from its beginning.
  if (ui_->SchovejHlaseni->hasFocus()) ui_->SchovejHlaseni->clearFocus();
  ui_->Panel1->hide();
  ui_->CoPredFrontBack->selectAll();
  ui_->CoPredFrontBack->repaint();
  ui_->Button1->setDefault(true);
}

void TForm1::LabeledEdit4KeyDown(QObject* /*Sender*/, std::uint16_t& Key,
                                 Qt::KeyboardModifiers /*Shift*/) {
  QLineEdit& edit4 = *ui_->LabeledEdit4;
  QLineEdit& edit5 = *ui_->LabeledEdit5;
  if (Key != tramsel::kVkBack && TextLength(edit4) == 2) {
    edit5.setFocus();  // selects its whole text
  }
  if (Key == tramsel::kVkRight && SelStart(edit4) == 3) {
    edit5.setFocus();
    SetSelLength(edit5, 0);
    SetSelStart(edit5, 0);
    edit5.repaint();
  }
}

void TForm1::LabeledEdit5KeyDown(QObject* /*Sender*/, std::uint16_t& Key,
                                 Qt::KeyboardModifiers /*Shift*/) {
  QLineEdit& edit4 = *ui_->LabeledEdit4;
  QLineEdit& edit5 = *ui_->LabeledEdit5;
  if (edit5.text().isEmpty() && Key == tramsel::kVkBack) {
    if (TextLength(edit4) == 3) {
      Text text = FromQString(edit4.text());
      tramsel::TextDelete(text, 3, 1);
      SetText(edit4, text);
    }
    edit4.setFocus();
    SetSelLength(edit4, 0);
    SetSelStart(edit4, 3);
    edit4.repaint();
  }
  if (Key == tramsel::kVkLeft && SelStart(edit5) == 0) {
    edit4.setFocus();
    SetSelLength(edit4, 0);
    SetSelStart(edit4, 3);
    edit4.repaint();
  }
}

void TForm1::FiltrPriponChange(QObject* /*Sender*/) {
  const tramsel::ComboBox& combo = *ui_->FiltrPripon;
  const QString mask =
      combo.ItemIndex() >= 0 ? combo.itemText(combo.ItemIndex()) : combo.currentText();
  ReadSucceeded(ui_->FileListBox1->SetMask(FromQString(mask)));
}

void TForm1::dle_vznikuClick(QObject* /*Sender*/) {
  tramsel::FileListBox& list = *ui_->FileListBox1;
  // The core orders the files itself; the form's sort buffer stays empty.
  ui_->ListBox1->clear();
  const Text own_exe_name = tramsel::OwnExecutableName();
  tramsel::FileSystem& files = files_;
  const Text NameS = FromQString(ui_->NameS->text());
  tramsel::WindowJournal journal;
  if (list.List().Count() != 0) {
    journal = tramsel::OpenWindowJournal(
        list.List(), tramsel::RenameByDateHeader({}, {}, NameS, list.List().Mask()));
    if (journal.writer == nullptr && !RenameWithoutJournal(journal.problem)) return;
  }
  tramsel::PassHooks hooks;
  hooks.identities = &list.List().Identities();
  hooks.journal = journal.writer.get();
  long_work_->Attach(hooks);
  tramsel::RenameByDateResult result;
  ui_->StatusBar1->clearMessage();
  Preview().PassStarted();
  const auto show_in_preview =
      qScopeGuard([&] { Preview().PassEnded(std::move(result.outcomes), true); });
  long_work_->Run([&] {
    result = tramsel::RunRenameByDate(list.List().Names(), NameS, own_exe_name, files, hooks);
  });
  tramsel::FinishWindowJournal(journal.writer.get(), result.outcomes, result.end,
                               list.List().Names().size());
  ShowStatus(*ui_->StatusBar1,
             {tramsel::StatusCommand::kByDate, tramsel::CountOutcomes(result.outcomes),
              result.end.stopped, journal.writer != nullptr});
  if (!ReadSucceeded(list.Update())) return;
  if (result.end.interrupted) {
    ShowFailure(this, result.end.interrupted);
    return;
  }
  if (result.end.stopped) {
    ShowMessage(this, QMessageBox::Information,
                StopText(tramsel::LongWork::StoppedText(
                             result.end.handled, static_cast<std::size_t>(result.numbered),
                             journal.writer != nullptr && journal.writer->Recorded() > 0),
                         result.end, journal.writer.get(), false));
    return;
  }

  QString text = QStringLiteral("Přepis dokončen...");
  if (result.files_kept > 0) text += u'\n' + KeptNamesLine(result.files_kept, result.files);
  ShowMessage(this, QMessageBox::NoIcon, text);
}

void TForm1::NameSClick(QObject* /*Sender*/) { ui_->NameS->selectAll(); }

void TForm1::UndoLastPass() { TakeBack({}); }

void TForm1::OpenHistory() {
  if (history_ == nullptr) {
    history_ = new tramsel::HistoryWindow(this);
    connect(history_, &tramsel::HistoryWindow::UndoRequested, this,
            [this](const QString& id) { TakeBack(id.toStdString()); });
  }
  history_->ShowHistory(ui_->FileListBox1->List());
  history_->open();
  history_->activateWindow();
}

void TForm1::TakeBack(const std::string& id) {
  tramsel::FileListBox& list = *ui_->FileListBox1;
  QWidget* parent = this;
  if (history_ != nullptr && history_->isVisible()) parent = history_;
  std::unique_ptr<tramsel::UndoOffer> offer;
  std::string problem;
  const tramsel::UndoLookup found = tramsel::PrepareUndo(list.List(), id, offer, problem);
  if (found != tramsel::UndoLookup::kReady) {
    ShowMessage(
        parent,
        found == tramsel::UndoLookup::kNothing ? QMessageBox::Information : QMessageBox::Warning,
        QString::fromStdString(problem));
    return;
  }
  if (!tramsel::AskToUndo(parent, *offer)) return;
  const tramsel::WindowJournal journal =
      tramsel::OpenWindowJournal(list.List(), tramsel::UndoHeader({}, {}, offer->entry->header.id));
  if (journal.writer == nullptr && !RenameWithoutJournal(journal.problem)) return;
  tramsel::FileSystem& files = files_;
  tramsel::PassHooks hooks;
  long_work_->Attach(hooks);
  tramsel::UndoResult result;
  std::exception_ptr error;
  ui_->StatusBar1->clearMessage();
  try {
    long_work_->Run([&] {
      result =
          tramsel::CarryOutUndo(list.List(), *offer, journal.writer.get(), files, problem, hooks);
    });
  } catch (...) {
    error = std::current_exception();  // memory ran out: what was done stays done
  }
  if (parent == history_) history_->ShowHistory(list.List());
  const tramsel::Counts counts = tramsel::CountOutcomes(result.outcomes);
  ShowStatus(*ui_->StatusBar1, {tramsel::StatusCommand::kUndo, counts, result.end.stopped, false});
  if (!ReadSucceeded(list.Update())) return;
  // The undo hands back a fault it ended on, once its journal and marks
  // are written.
  if (!error) error = result.end.interrupted;
  if (error) {
    ShowFailure(this, error);
    return;
  }
  // One box for all the user must know: how far a stopped undo came, the
  // files it left (the question foresaw them on a copy, and the disk may
  // since have refused more), and a pass it could not mark. An undo that
  // brought everything back stays silent.
  QStringList texts;
  if (result.end.stopped) {
    texts.append(StopText(UndoStoppedText(result), result.end, journal.writer.get(), true));
  }
  if (counts.failed > 0) {
    texts.append(
        QString::fromStdString(tramsel::UndoSummary(counts, false, result.earlier)).trimmed() +
        QStringLiteral(" Které soubory zůstaly, jak jsou, a proč, uvádějí podrobnosti."));
  }
  if (!problem.empty()) texts.append(QString::fromStdString(problem));
  if (texts.isEmpty()) return;
  const bool trouble = counts.failed > 0 || !problem.empty();
  ShowMessage(parent, trouble ? QMessageBox::Warning : QMessageBox::Information,
              texts.join(QStringLiteral("\n\n")),
              counts.failed > 0 ? tramsel::LeftFiles(result.outcomes, false) : QString());
}

void TForm1::FileListBox1Change(QObject* /*Sender*/) {
  ui_->PocSoubPrepsat->setText(CountCaption(ui_->FileListBox1->List().Count()));
  FitToText(ui_->PocSoubPrepsat);
}
