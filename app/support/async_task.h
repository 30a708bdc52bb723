// SPDX-License-Identifier: GPL-3.0-or-later
// Work off the user-interface thread, one piece at a time, its result
// handed back to the thread of this object. A piece that a newer one
// replaced is asked to stop, its result is dropped, and the newer one starts
// when it has ended: however fast the requests come, one piece runs.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace tramsel {

class AsyncTask : public QObject {
  Q_OBJECT

 public:
  // Runs off the user-interface thread; may end early once `stop` is set.
  // What it returns runs on this object's thread, unless it is stale.
  using Work = std::function<std::function<void()>(const std::atomic<bool>& stop)>;

  explicit AsyncTask(QObject* parent = nullptr);
  // Stops the piece in flight and waits for it.
  ~AsyncTask() override;

  void Start(Work work);
  // The piece in flight is stopped and its result dropped; a waiting one is
  // forgotten.
  void Drop();
  bool Busy() const { return running_; }

 private:
  void Launch(Work work);
  void Finished(std::uint64_t generation, const std::function<void()>& deliver);

  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::uint64_t generation_ = 0;
  bool running_ = false;
  Work waiting_;
};

}  // namespace tramsel
