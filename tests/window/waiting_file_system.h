// SPDX-License-Identifier: GPL-3.0-or-later
// For the window's tests of long work: a disk whose rename waits until the
// test lets it go, and the progress dialog that shows meanwhile.
#pragma once

#include <QApplication>
#include <QProgressDialog>
#include <condition_variable>
#include <mutex>

#include "rename/file_system.h"

namespace tramsel::testing {

// The disk, whose rename number `wait_at` (counted from 1) waits, once it
// has been asked for, until the test releases it.
class WaitingFileSystem final : public FileSystem {
 public:
  explicit WaitingFileSystem(int wait_at) : wait_at_(wait_at) {}

  std::error_code Identity(const Text& name, FileIdentity& identity) override {
    return disk_.Identity(name, identity);
  }
  RenameResult RenameNative(NativeView old_name, NativeView new_name) override {
    std::unique_lock lock(mutex_);
    if (++asked_ == wait_at_) {
      waiting_ = true;
      changed_.wait(lock, [this] { return released_; });
    }
    lock.unlock();
    return disk_.RenameNative(old_name, new_name);
  }
  std::int32_t LastWriteNative(NativeView name) override { return disk_.LastWriteNative(name); }

  bool Waiting() {
    const std::lock_guard lock(mutex_);
    return waiting_;
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  DiskFileSystem disk_;
  const int wait_at_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int asked_ = 0;
  bool waiting_ = false;
  bool released_ = false;
};

inline QProgressDialog* VisibleProgressDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QProgressDialog*>(window);
    if (dialog != nullptr && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

}  // namespace tramsel::testing
