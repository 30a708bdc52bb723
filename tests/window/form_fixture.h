// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the window's tests: the window built in a real temporary
// directory, keys sent as a keyboard sends them, and message boxes answered
// by the test.
#pragma once

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "Unit1.h"
#include "file_list_box.h"
#include "rename/file_system.h"
#include "ui_Unit1.h"

namespace tramsel::testing {

// The window's settings (the last folder, photo mode) in a file of this test
// process's own, set up before anything reads them: on Windows they would
// go to the registry, which every test running beside it shares.
inline const bool kSettingsApart = [] {
  static QTemporaryDir settings;
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  return true;
}();

// The file system a fixture's Form1 is made with: the disk, or for a while
// the one a test puts in.
class SwitchedFileSystem final : public FileSystem {
 public:
  // Null: the disk again.
  void Use(FileSystem* files) { chosen_ = files; }

  RenameResult RenameNative(NativeView old_name, NativeView new_name) override {
    return Current().RenameNative(old_name, new_name);
  }
  std::int32_t LastWriteNative(NativeView name) override { return Current().LastWriteNative(name); }
  void LastWritesNative(const NativeNames& names, const std::vector<std::uint32_t>& which,
                        std::vector<std::int32_t>& dates) override {
    Current().LastWritesNative(names, which, dates);
  }
  std::error_code Identity(const Text& name, FileIdentity& identity) override {
    return Current().Identity(name, identity);
  }

 private:
  FileSystem& Current() { return chosen_ != nullptr ? *chosen_ : disk_; }

  DiskFileSystem disk_;
  FileSystem* chosen_ = nullptr;
};

// A fresh directory that is the current one while the fixture lives, and
// Form1 built in it, as start-up builds it.
class FormFixture {
 public:
  FormFixture() : previous_(QDir::currentPath()) {
    QApplication::setApplicationName(QStringLiteral("Tramsel"));
    QDir::setCurrent(dir_.path());
    // The window's passes are journaled: into a folder of the test's own.
    qputenv("XDG_STATE_HOME", state_.path().toUtf8());
#ifdef _WIN32
    qputenv("LOCALAPPDATA", QDir::toNativeSeparators(state_.path()).toUtf8());
#endif
  }
  ~FormFixture() {
    form_.reset();
    QDir::setCurrent(previous_);
  }
  FormFixture(const FormFixture&) = delete;
  FormFixture& operator=(const FormFixture&) = delete;

  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString DirectoryPath() const { return dir_.path(); }
  QString StatePath() const { return state_.path(); }

  // Each file holds its own name, so a test can tell where it went.
  void MakeFile(const QString& name, const QDateTime& written = QDateTime()) const {
    QFile file(Path(name));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(name));
    file.write(name.toUtf8());
    QVERIFY(file.flush());  // a later flush would write the time anew
    if (written.isValid()) QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
  }
  // The file names on disk, sorted by code point.
  QStringList Names() const {
    QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort(Qt::CaseSensitive);
    return names;
  }
  QString Content(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  bool RemoveDirectory() { return dir_.remove(); }

  // Builds Form1 without showing it (the state after FormCreate).
  TForm1& Build() {
    form_ = std::make_unique<TForm1>(files_);
    return *form_;
  }
  // Builds Form1 if needed, shows it and waits until it has the focus.
  TForm1& Open() {
    if (!form_) Build();
    form_->show();
    if (!QTest::qWaitForWindowActive(form_.get())) qWarning("Form1 did not become active");
    return *form_;
  }
  TForm1& Form() { return *form_; }
  // Gives the focus back to Form1, as the window manager does when a
  // message box closes; the offscreen platform has none.
  void Reactivate() {
    form_->activateWindow();
    if (!QTest::qWaitForWindowActive(form_.get())) qWarning("Form1 did not become active");
  }
  const Ui::TForm1& Ui() const { return form_->Controls(); }
  // The file system the rename commands and the undo rename in, instead of
  // the disk; null for the disk.
  void UseFileSystem(FileSystem* files) { files_.Use(files); }

 private:
  QString previous_;
  QTemporaryDir dir_;
  QTemporaryDir state_;
  SwitchedFileSystem files_;  // outlives the form
  std::unique_ptr<TForm1> form_;
};

// Where a keyboard's key goes now: into the open pop-up, else to the focus.
inline QWidget* KeyTarget() {
  if (QWidget* popup = QApplication::activePopupWidget()) {
    return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
  }
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return QApplication::activeWindow();
}

inline void SendKey(bool press, int key, Qt::KeyboardModifiers modifiers,
                    const QString& text = QString()) {
  QWidget* target = KeyTarget();
  // A key that pressed a button may have opened and closed a message box;
  // the offscreen platform then gives the focus to no window until the
  // test asks for it (Reactivate), and the key's release goes nowhere.
  if (!press && target == nullptr) return;
  QVERIFY2(target != nullptr, "no widget takes keys");
  QTest::simulateEvent(target, press, key, modifiers, text, false);
}

// One key down and up, each to the widget that has the focus at that moment,
// with modifier keys that are already held.
inline void PressKey(int key, Qt::KeyboardModifiers held = Qt::NoModifier,
                     const QString& text = QString()) {
  SendKey(true, key, held, text);
  SendKey(false, key, held, text);
}

// Holds a modifier key down while `keys` runs, as a typist does: the
// modifier's own key-down goes to the focused widget first.
template <class Keys>
void WithModifier(int modifier_key, Qt::KeyboardModifier modifier, Keys keys) {
  SendKey(true, modifier_key, Qt::NoModifier);
  keys(modifier);
  SendKey(false, modifier_key, modifier);
}

// Types text character by character; a capital letter with Shift.
inline void TypeText(const QString& text) {
  for (QChar c : text) {
    // Qt's key codes of letters are their capitals; of other keys, the
    // character itself.
    const int key = c.toUpper().unicode();
    if (c.isUpper()) {
      WithModifier(Qt::Key_Shift, Qt::ShiftModifier,
                   [&](Qt::KeyboardModifiers held) { PressKey(key, held, QString(c)); });
    } else {
      PressKey(key, Qt::NoModifier, QString(c));
    }
  }
}

// The names the file list shows, top to bottom.
inline QStringList ListedNames(const FileListBox& list) {
  QStringList names;
  for (int row = 0; row < list.model()->rowCount(); ++row) {
    names.append(list.model()->index(row, 0).data().toString());
  }
  return names;
}

// The name of the control that holds the focus: a radio button stands for
// its group, a combo box's inner field for the combo box.
inline QString FocusedControl() {
  for (QWidget* widget = QApplication::focusWidget(); widget != nullptr;
       widget = widget->parentWidget()) {
    QString name = widget->objectName();
    if (name.startsWith(QLatin1String("RadioGroup1Item"))) continue;
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) return name;
  }
  return QStringLiteral("(none)");
}

// Answers the message boxes that open while it lives, with their OK button,
// as the user would, and remembers what they said. Given a key, it answers
// a box of more than one button with that key instead (Enter: the default
// button; Esc: the escape button).
class MessageBoxAnswerer {
 public:
  struct Box {
    QString title;
    QString text;
    int width = 0;
    QString informative;
    QString details;
    QString default_button;
  };

  explicit MessageBoxAnswerer(Qt::Key key = Qt::Key_unknown) : key_(key) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenBoxes(); });
    timer_.start(10);
  }
  const QList<Box>& Boxes() const { return boxes_; }

 private:
  void AnswerOpenBoxes() {
    // Tooltips are windows of their own too, titled with the application's
    // name: only a QMessageBox counts.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isVisible()) continue;
      boxes_.append({box->windowTitle(), box->text(), box->width(), box->informativeText(),
                     box->detailedText(),
                     box->defaultButton() != nullptr ? box->defaultButton()->text() : QString()});
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      if (key_ != Qt::Key_unknown && box->buttons().size() > 1) {
        QTest::keyClick(box, key_);
      } else if (ok != nullptr) {
        ok->click();
      } else {
        box->reject();
      }
    }
  }

  Qt::Key key_;
  QTimer timer_;
  QList<Box> boxes_;
};

}  // namespace tramsel::testing
