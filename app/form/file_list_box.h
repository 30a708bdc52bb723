// SPDX-License-Identifier: GPL-3.0-or-later
// The file list box: the file list of the core, shown as a list view, with
// the two notifications of the Windows (VCL) file list box.
//  - Change: at the end of every completed read, and when the user moves the
//    selection to an entry other than the one of the last Change.
//  - Click: whenever the user selects an entry, with the mouse or the
//    keyboard; it comes before the Change that the same selection causes.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <optional>

#include "rename/file_list.h"
#include "rename/text.h"

namespace tramsel {

class FileListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  FileListModel(const FileList& list, QObject* parent);

  // The list was read again.
  void Reset();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const FileList& list_;
};

class FileListBox : public QListView {
  Q_OBJECT

 public:
  static constexpr int kItemHeight = 16;

  // The directory is the current directory at this moment.
  explicit FileListBox(QWidget* parent = nullptr);

  const FileList& List() const { return list_; }
  // -1 when no entry is selected.
  int SelectedIndex() const;
  std::optional<Text> SelectedEntry() const;

  // The first read, when the window is first shown; reads before it do
  // nothing (kNotCreated).
  ReadResult Create();
  // Reads the directory again with the current mask.
  ReadResult Update();
  // Reads again when text differs from the mask, letter case counting.
  ReadResult SetMask(const Text& text);
  // Lists another directory with the same mask; kFailed leaves the list.
  ReadResult Open(const Text& directory);

 Q_SIGNALS:
  void Change();
  void Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  ReadResult AfterRead(ReadResult result);
  void SendChange();
  // After user input: Click when the user selected an entry, then Change
  // when the selection differs from the one last notified.
  void AfterUserSelection(bool selected);

  FileList list_;
  FileListModel* model_;  // owned by this view
  int last_notified_ = -1;
};

}  // namespace tramsel
