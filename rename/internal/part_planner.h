// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a walk, planned where the walk needs them, or ahead on a
// thread of their own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "internal/journal_blocks.h"
#include "internal/journal_writer.h"
#include "internal/rename_walk.h"
#include "internal/tuning.h"
#include "internal/worker_thread.h"
#include "rename/journal.h"
#include "rename/outcome.h"

namespace tramsel::internal {

// Why a thread: the renames are nearly all kernel time, so in a long rename
// pass a second thread makes the new names meanwhile, running ahead in list
// order (the series numbers stay the same), and makes each part's block for
// the journal too, in a few slots that the walk empties in turn: it runs
// only that far ahead, and a large list never holds all the lines. What it
// costs: a thread, a mutex with two condition variables, and a wait at a
// part whose plan is not ready. A mutex and condition variables rather than
// std::atomic::wait, which now and then hung this loop in mingw-w64's
// libstdc++ (GCC 12). Without the thread (a short list, or a command that
// does not plan ahead) each part is planned when the walk reaches it, and
// its block is made there. Where a long pass can have no thread, the
// planner runs in its place, in the constructor: every part is planned
// before the first rename (planning touches no file), and each block is
// made as the walk records its part.
class PartPlanner {
 public:
  // `journal` gets the blocks (null: none are made); `preparer` is the same
  // journal when it can make a block's lines ahead.
  PartPlanner(Outcomes& outcomes, std::size_t count, WalkedCommand& command,
              const JournalWriter* journal, const BlockPreparer* preparer, bool plan_ahead);
  // Ends the walk, as EndWalk, and joins.
  ~PartPlanner();
  PartPlanner(const PartPlanner&) = delete;
  PartPlanner& operator=(const PartPlanner&) = delete;

  // Once part `part` is planned: how many entries are, fewer than the part
  // needs when the planning failed before it.
  std::size_t AwaitPart(std::size_t part);
  // The journal's block of part `part`, of the `ready` entries planned.
  PreparedBlock& BlockOf(std::size_t part, std::size_t ready);
  // The block of part `part` is recorded: its slot is free again.
  void Recorded(std::size_t part);
  // However the walk ends, a planner waiting for a slot must learn of it.
  void EndWalk();
  // Waits for the planner's end and throws again what it threw.
  void Finish();

 private:
  struct Slot {
    PreparedBlock block;
    std::size_t part = std::numeric_limits<std::size_t>::max();  // whose block it holds
  };

  void PlanAhead(const std::stop_token& stop);
  void MakeBlock(std::size_t begin, std::size_t end, Slot& slot) const;

  Outcomes& outcomes_;
  const std::size_t count_;
  WalkedCommand& command_;
  const BlockPreparer* preparer_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable more_planned_;
  std::condition_variable slot_free_;
  std::size_t planned_ = 0;              // guarded by mutex_
  bool planning_failed_ = false;         // guarded by mutex_; what was planned before still goes
  std::size_t parts_recorded_ = 0;       // guarded by mutex_
  bool walk_over_ = false;               // guarded by mutex_
  std::optional<WorkerThread> planner_;  // last: it uses the others
};

}  // namespace tramsel::internal
