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
#include <QWindow>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "control_widgets.h"
#include "edit_fields.h"
#include "edit_selection.h"
#include "file_list_box.h"
#include "folder_opener.h"
#include "fonts.h"
#include "form_widgets.h"
#include "history_window.h"
#include "list_menu.h"
#include "long_work.h"
#include "message_box.h"
#include "photo_switch.h"
#include "preview_window.h"
#include "qt_text.h"
#include "rename/command.h"
#include "rename/environment.h"
#include "rename/file_system.h"
#include "status_bar.h"
#include "texts/command_text.h"
#include "texts/outcome_text.h"
#include "texts/system_error_text.h"
#include "ui_Unit1.h"
#include "undo_question.h"
#include "version_record.h"
#include "virtual_key.h"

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

QString ReadFailureText(const tramsel::FileList& list) {
  const std::string clause = list.ListingFailed()
                                 ? tramsel::ListingText(list.Directory(), list.LastError())
                                 : tramsel::DirectoryText(list.Directory(), list.LastError());
  return QString::fromStdString(tramsel::Sentence(clause));
}

QString Words(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void ShowFailure(QWidget* parent, const std::exception_ptr& error) {
  ShowMessage(parent, QMessageBox::Critical, Words(tramsel::FaultSentences(error)));
}

namespace {

// A label is as wide as its text, as Windows labels (AutoSize) are.
void FitToText(QLabel* label) { label->resize(label->sizeHint().width(), label->height()); }

void SetText(QLineEdit& edit, const Text& text) { edit.setText(ToQString(text)); }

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
  // Asked before the layout is built: the face's stand-in must be known
  // before any control resolves the form's font.
  const QFont form_font = tramsel::FormFont();
  ui_->setupUi(this);
  setFont(form_font);
  control_widgets_ = std::make_unique<tramsel::ControlWidgets>(*this);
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
  // The check box's caption, for one, is longer than its 204 pixels allow
  // in the faces that stand in for "MS Sans Serif": a smaller size, rather
  // than letters that touch or a layout that changes.
  tramsel::FitCaptions(*this);

  // A taskbar or a minimised window shows the application's name, not the
  // long caption.
  setWindowIconText(QString::fromUtf8(tramsel::kApplicationTitle));
  // Screen readers announce a field by the label that belongs to it.
  ui_->Label10->setBuddy(ui_->FiltrPripon);
  ui_->FileListBox1->setAccessibleName(QStringLiteral("Soubory k přepisu"));
  ui_->NameS->setAccessibleName(QStringLiteral("Název pro Dle vzniku"));

  ConnectHandlers();
  list_menu_ = new tramsel::ListMenu(ui_->FileListBox1, this);
  list_menu_->Add(QStringLiteral("Náhled přejmenování…"), Qt::Key_F5, [this] { OpenPreview(); });
  AddPhotoSwitch();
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

void TForm1::ConnectHandlers() {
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
}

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
  // the window on the screen, under load maybe only after the first
  // activation: until a frame has been seen, each activation and each move
  // by the window manager centres the window again when the size changed.
  const bool placed = event->type() == QEvent::Move && event->spontaneous();
  if ((event->type() == QEvent::WindowActivate || placed) && shown_ && !recentred_) {
    const QSize outer = OuterSize();
    recentred_ = outer != size();
    if (outer != centred_outer_size_) CentreOnScreen();
  }
  return QWidget::event(event);
}

void TForm1::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QRect desktop = screen->virtualGeometry();
  const QSize outer = OuterSize();
  centred_outer_size_ = outer;
  const QMargins frame = FrameMargins();
  // The client's place, not move(): move() subtracts Qt's cached frame.
  setGeometry(
      QRect(QPoint(std::max(area.left() + (area.width() - outer.width()) / 2, desktop.left()),
                   std::max(area.top() + (area.height() - outer.height()) / 2, desktop.top())) +
                QPoint(frame.left(), frame.top()),
            size()));
}

// Asked of the window system each time: QWidget's frameGeometry() keeps the
// frame it saw at the window's last move or resize, from before the window
// manager framed it. A frame smaller than nothing, read while the window
// manager still builds it, is no frame yet.
QMargins TForm1::FrameMargins() const {
  const QWindow* window = windowHandle();
  if (window == nullptr) return {};
  const QMargins margins = window->frameMargins();
  if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0) {
    return {};
  }
  return margins;
}

QSize TForm1::OuterSize() const { return size().grownBy(FrameMargins()); }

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

ControlValues TForm1::ReadControlValues() const { return control_widgets_->Read(); }

void TForm1::WriteControlValues(const ControlValues& values) { control_widgets_->Write(values); }

bool TForm1::ReadSucceeded(ReadResult result) {
  if (result != ReadResult::kFailed) return true;
  ShowMessage(this, QMessageBox::Critical, ReadFailureText(ui_->FileListBox1->List()));
  return false;
}

void TForm1::Button1Click(QObject* /*Sender*/) {
  tramsel::FileListBox& list = *ui_->FileListBox1;
  if (list.List().Count() == 0) return;
  tramsel::CommandRequest request;
  request.controls = ReadControlValues();
  tramsel::CommandReport report = RunCommand(request);
  if (!report.ran) return;
  // Once the fields are emptied and the list is read again, whichever way
  // the handler ends; the changes it makes meanwhile do not count.
  const auto show_in_preview =
      qScopeGuard([&] { Preview().PassEnded(std::move(report.outcomes), false); });
  ShowStatus(*ui_->StatusBar1,
             {tramsel::StatusCommand::kPass, tramsel::CountOutcomes(report.outcomes),
              report.end.stopped, report.journal_opened});
  if (report.series_reset) WriteControlValues(report.controls);
  if (report.warning) {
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
  ShowCommandEnd(this, report);
}

tramsel::CommandReport TForm1::RunCommand(const tramsel::CommandRequest& request,
                                          tramsel::CommandHooks hooks) {
  long_work_->Attach(hooks.pass);
  hooks.carry_out = [this](const std::function<void()>& work) { long_work_->Run(work); };
  // Journaled like a command of tramsel-cli, which can take it back; where
  // that cannot be, the user decides.
  hooks.without_journal = [this](const tramsel::CommandReport& report) {
    return tramsel::AskYesNo(
        this, Words(tramsel::WithoutJournalQuestion(report.blocked, report.directory)));
  };
  const bool undo = request.kind == tramsel::CommandKind::kUndo;
  hooks.starting = [this, undo](const tramsel::CommandReport& /*report*/) {
    ui_->StatusBar1->clearMessage();
    if (!undo) Preview().PassStarted();
  };
  return tramsel::RunCommand(ui_->FileListBox1->List(), request, files_, hooks);
}

bool TForm1::ShowCommandEnd(QWidget* parent, const tramsel::CommandReport& report) {
  if (report.end.interrupted) {
    ShowFailure(this, report.end.interrupted);
    return true;
  }
  // One box for all the user must know: how far a stopped command came and
  // why, the files an undo left (its question foresaw them on a copy, and
  // the disk may since have refused more), and a journal that could not be
  // finished or marked. A command that did all it was asked stays silent.
  QStringList texts;
  if (report.end.stopped) {
    QString text = Words(tramsel::StopText(report, tramsel::Voice::kWindow));
    if (report.end.journal_failed) {
      text += QStringLiteral("\n\n") +
              Words(tramsel::Sentence(tramsel::JournalStopText(report, tramsel::Voice::kWindow)));
    }
    texts.append(text);
  }
  const bool left = report.kind == tramsel::CommandKind::kUndo &&
                    tramsel::CountOutcomes(report.outcomes).failed > 0;
  if (left) texts.append(Words(tramsel::UndoLeftText(report)));
  if (report.mark_error)
    texts.append(Words(tramsel::MarkFailedText(report, tramsel::Voice::kWindow)));
  if (report.finish_error)
    texts.append(Words(tramsel::Sentence(tramsel::JournalFinishText(report))));
  if (texts.isEmpty()) return false;
  const bool trouble = left || report.mark_error || report.finish_error;
  ShowMessage(parent, trouble ? QMessageBox::Warning : QMessageBox::Information,
              texts.join(QStringLiteral("\n\n")),
              left ? tramsel::LeftFiles(report.outcomes, false) : QString());
  return report.end.stopped;
}

tramsel::PreviewWindow& TForm1::Preview() {
  if (preview_ == nullptr) {
    preview_ = new tramsel::PreviewWindow(this, ui_->FileListBox1->List(), [this](bool by_date) {
      return tramsel::PreviewInput::Of(ui_->FileListBox1->List(), ReadControlValues(),
                                       FromQString(ui_->NameS->text()), by_date, photos_);
    });
    preview_->SetPhotos(photos_);
    connect(preview_, &tramsel::PreviewWindow::PhotosToggled, this, &TForm1::SetPhotoMode);
  }
  return *preview_;
}

// The list menu's item of the switch, as it was left.
void TForm1::AddPhotoSwitch() {
  photos_ = tramsel::RememberedPhotoMode();
  photos_item_ =
      list_menu_->Add(QStringLiteral("fotografie (Dle vzniku dle data pořízení)"), QKeySequence(),
                      [this] { SetPhotoMode(photos_item_->isChecked()); });
  photos_item_->setCheckable(true);
  photos_item_->setChecked(photos_);
}

void TForm1::SetPhotoMode(bool on) {
  photos_ = on;
  tramsel::RememberPhotoMode(on);
  photos_item_->setChecked(on);
  if (preview_ != nullptr) preview_->SetPhotos(on);
}

void TForm1::OpenPreview() {
  Preview().show();
  preview_->raise();
}

void TForm1::ConnectPreview() {
  const auto changed = [this] {
    if (preview_ != nullptr) preview_->Changed();
  };
  control_widgets_->OnChange(this, changed);
  connect(ui_->NameS, &QLineEdit::textChanged, this, changed);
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
  // The core orders the files itself; the form's sort buffer stays empty.
  ui_->ListBox1->clear();
  tramsel::CommandRequest request;
  request.kind = tramsel::CommandKind::kRenameByDate;
  request.NameS = FromQString(ui_->NameS->text());
  request.photos = photos_;
  tramsel::CommandReport report = RunCommand(request);
  if (!report.ran) return;
  const auto show_in_preview =
      qScopeGuard([&] { Preview().PassEnded(std::move(report.outcomes), true); });
  ShowStatus(*ui_->StatusBar1,
             {tramsel::StatusCommand::kByDate, tramsel::CountOutcomes(report.outcomes),
              report.end.stopped, report.journal_opened});
  if (!ReadSucceeded(ui_->FileListBox1->Update())) return;
  if (ShowCommandEnd(this, report)) return;

  QString text = QStringLiteral("Přepis dokončen...");
  if (report.files_kept > 0) {
    text += u'\n' + Words(tramsel::KeptNamesText(report.files_kept, report.files));
  }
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
  tramsel::CommandRequest request;
  request.kind = tramsel::CommandKind::kUndo;
  request.undo_id = id;
  request.foresee_undo = true;
  tramsel::CommandHooks hooks;
  hooks.confirm_undo = [parent](const tramsel::UndoForesight& foresight) {
    return tramsel::AskToUndo(parent, foresight.pass, *foresight.outcomes);
  };
  const tramsel::CommandReport report = RunCommand(request, std::move(hooks));
  if (!report.ran) {
    const tramsel::CommandBlock& blocked = report.blocked;
    if (report.end.interrupted) {
      ShowFailure(this, report.end.interrupted);
    } else if (blocked.problem != tramsel::CommandProblem::kCancelled &&
               !blocked.JournalOpening()) {
      // Nothing to take back is news; what cannot be read is a problem.
      const bool news = blocked.problem == tramsel::CommandProblem::kNoPass;
      ShowMessage(parent, news ? QMessageBox::Information : QMessageBox::Warning,
                  Words(tramsel::Sentence(tramsel::BlockText(blocked, list.List().Directory(),
                                                             tramsel::Voice::kWindow))));
    }
    return;
  }
  if (parent == history_) history_->ShowHistory(list.List());
  ShowStatus(*ui_->StatusBar1,
             {tramsel::StatusCommand::kUndo, tramsel::CountOutcomes(report.outcomes),
              report.end.stopped, false});
  if (!ReadSucceeded(list.Update())) return;
  ShowCommandEnd(parent, report);
}

void TForm1::FileListBox1Change(QObject* /*Sender*/) {
  ui_->PocSoubPrepsat->setText(CountCaption(ui_->FileListBox1->List().Count()));
  FitToText(ui_->PocSoubPrepsat);
}
