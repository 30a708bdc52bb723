// SPDX-License-Identifier: GPL-3.0-or-later
// The main window, Form1: its 36 controls (resources/Unit1.ui), the version
// in its caption, its keyboard and focus rules, and the handlers that read
// the controls, call the core and write the controls back.
#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "message_box.h"
#include "rename/command.h"
#include "rename/controls.h"
#include "rename/file_list.h"

namespace Ui {
class TForm1;
}

class QAction;
class QPushButton;

namespace tramsel {
class ControlWidgets;
class FileSystem;
class FolderOpener;
class HistoryWindow;
class ListMenu;
class LongWork;
class PreviewWindow;
}  // namespace tramsel

// Where FormCreate puts the warning panel: the middle of the window's outer
// size (frame and caption included), less half the panel's size.
QPoint CentredPanelPosition(QSize window_outer_size, QSize panel_size);

// The error box for a command that stopped early: memory ran out, or
// something failed inside. Captioned with the application title.
void ShowFailure(QWidget* parent, const std::exception_ptr& error);

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 342;
  static constexpr int kClientHeight = 630;
  // The narrowest message box: the caption in a title font up to twice the
  // window's, beside a window manager's title-bar buttons.
  static constexpr int kMessageBoxWidth = tramsel::kMessageBoxWidth;

  // Both rename commands and the undo rename in `files` (start-up hands in
  // the disk), which must outlive the window.
  explicit TForm1(tramsel::FileSystem& files, QWidget* parent = nullptr);
  ~TForm1() override;

  // The generated widgets, by the controls' names.
  const Ui::TForm1& Controls() const { return *ui_; }
  // The default button that Enter presses when no button has the focus;
  // nullptr when there is none.
  QPushButton* DefaultButton() const;
  // The list's context menu; its commands' keys work in the whole window.
  tramsel::ListMenu& ListMenu() const { return *list_menu_; }
  // F5 and the list's menu: the preview beside the window, made the first
  // time it is asked for.
  void OpenPreview();

  // The event handlers, in the order in which the form declares them.
  void Button1Click(QObject* Sender);
  void FormCreate(QObject* Sender);
  void FileListBox1Click(QObject* Sender);
  void SchovejHlaseniClick(QObject* Sender);
  void LabeledEdit4KeyDown(QObject* Sender, std::uint16_t& Key, Qt::KeyboardModifiers Shift);
  void LabeledEdit5KeyDown(QObject* Sender, std::uint16_t& Key, Qt::KeyboardModifiers Shift);
  void FiltrPriponChange(QObject* Sender);
  void dle_vznikuClick(QObject* Sender);
  void NameSClick(QObject* Sender);
  void FileListBox1Change(QObject* Sender);

  // Beside the form's own: Ctrl+Z takes back the newest pass of the listed
  // folder that is not undone (after a question), Ctrl+H opens its history.
  void UndoLastPass();
  void OpenHistory();
  tramsel::HistoryWindow* History() const { return history_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  tramsel::ControlValues ReadControlValues() const;
  void WriteControlValues(const tramsel::ControlValues& values);
  // False, after the error box, when the read could not enter the directory:
  // the handler that asked for it ends there.
  bool ReadSucceeded(tramsel::ReadResult result);
  // Each control's events to its handler.
  void ConnectHandlers();
  void AddPhotoSwitch();
  void SetPhotoMode(bool on);
  bool HandleKeyPress(QWidget* receiver, QKeyEvent* key);
  void CentreOnScreen();
  QMargins FrameMargins() const;
  QSize OuterSize() const;
  // The command on the listed folder, with the window's hooks: the
  // progress box, the work beside the event loop, the question before
  // renaming without a journal, the preview told of a pass.
  tramsel::CommandReport RunCommand(const tramsel::CommandRequest& request,
                                    tramsel::CommandHooks hooks = {});
  // The box after a command, when the user must know more than the list
  // shows; true when the command ended early.
  bool ShowCommandEnd(QWidget* parent, const tramsel::CommandReport& report);
  // Whatever the preview shows follows the fields, the list and the mask.
  void ConnectPreview();
  // The preview, made hidden the first time it is needed.
  tramsel::PreviewWindow& Preview();
  // Asks, takes the pass back and reads the list again; an empty id is the
  // newest pass not undone.
  void TakeBack(const std::string& id);

  std::unique_ptr<Ui::TForm1> ui_;
  std::unique_ptr<tramsel::ControlWidgets> control_widgets_;
  bool shown_ = false;
  bool recentred_ = false;
  QSize centred_outer_size_;
  bool redelivering_key_ = false;
  tramsel::LongWork* long_work_;  // owned by this window
  tramsel::ListMenu* list_menu_;  // owned by the list
  tramsel::FileSystem& files_;
  tramsel::PreviewWindow* preview_ = nullptr;  // owned by this window
  // "fotografie": "Dle vzniku" in photo mode; the list menu's item shows it.
  bool photos_ = false;
  QAction* photos_item_ = nullptr;
  tramsel::HistoryWindow* history_ = nullptr;  // owned by this window
  tramsel::FolderOpener* folder_opener_;       // owned by this window
};
