// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "qt_text.h"

namespace tramsel {
namespace {

// Every row is kItemHeight pixels high, whatever the font.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), FileListBox::kItemHeight};
  }
};

}  // namespace

// The model keeps a reference to the list, not a copy, so what it shows is whatever the list holds
// at that moment.
FileListModel::FileListModel(const FileList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {}

// Nothing stands between the two calls because the list has already changed when this runs. The
// reset makes the view forget its rows and its selection.
void FileListModel::Reset() {
  beginResetModel();
  endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : list_.Count();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  // The row is checked against the present count, since an index made before a read may lie beyond
  // the end of a list that became shorter.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= list_.Count()) return {};
  return ToQString(list_.Entry(index.row()));
}

FileListBox::FileListBox(QWidget* parent)
    : QListView(parent), model_(new FileListModel(list_, this)) {
  setModel(model_);
  // The fixed height of the delegate is what allows setUniformItemSizes below, which takes one
  // row's size for all of them.
  setItemDelegate(new FixedHeightDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);  // 100,000 names lay out at once
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int FileListBox::SelectedIndex() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

std::optional<Text> FileListBox::SelectedEntry() const {
  const int index = SelectedIndex();
  if (index < 0) return std::nullopt;
  return list_.Entry(index);
}

ReadResult FileListBox::Create() { return AfterRead(list_.Create()); }

ReadResult FileListBox::Update() { return AfterRead(list_.ReRead()); }

ReadResult FileListBox::SetMask(const Text& text) { return AfterRead(list_.SetMask(text)); }

ReadResult FileListBox::Open(const Text& directory) { return AfterRead(list_.Open(directory)); }

// Every read passes through here. Any result but kRead leaves the model and the selection as they
// were and sends no Change; the caller learns of it from the returned result.
ReadResult FileListBox::AfterRead(ReadResult result) {
  if (result == ReadResult::kRead) {
    model_->Reset();  // no entry is selected any more
    // Runs after the reset, so it records -1 as the last notified row. If row 3 was notified
    // before the read, choosing row 3 afterwards sends Change again, as it may be another file
    // now.
    SendChange();
  }
  return result;
}

void FileListBox::SendChange() {
  // Recorded before the signal: a handler that causes another read ends up in here again, and the
  // value set by that inner call must remain.
  last_notified_ = SelectedIndex();
  Q_EMIT Change();
}

void FileListBox::AfterUserSelection(bool selected) {
  if (!selected) return;
  Q_EMIT Click();
  // The selection is looked up again after Click, because its handler may have changed it. If the
  // handler read the list again, both sides are -1 and no second Change follows.
  if (SelectedIndex() != last_notified_) SendChange();
}

// The selection is compared before and after the view has handled the key, so a key that moves
// nothing, such as Down on the last row, sends no Click.
void FileListBox::keyPressEvent(QKeyEvent* event) {
  const int before = SelectedIndex();
  QListView::keyPressEvent(event);
  AfterUserSelection(SelectedIndex() != before);
}

void FileListBox::mousePressEvent(QMouseEvent* event) {
  QListView::mousePressEvent(event);
  // A click on an entry selects it, also when it was selected already.
  AfterUserSelection(event->button() == Qt::LeftButton &&
                     indexAt(event->position().toPoint()).isValid());
}

// Dragging with the left button held can carry the selection along; each row reached counts as a
// user's selection, while moves within the same row send nothing.
void FileListBox::mouseMoveEvent(QMouseEvent* event) {
  const int before = SelectedIndex();
  QListView::mouseMoveEvent(event);
  AfterUserSelection((event->buttons() & Qt::LeftButton) && SelectedIndex() != before);
}

}  // namespace tramsel
