// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/part_planner.h"

#include <algorithm>
#include <exception>

namespace tramsel::internal {

PartPlanner::PartPlanner(Outcomes& outcomes, std::size_t count, WalkedCommand& command,
                         const JournalWriter* journal, const BlockPreparer* preparer,
                         bool plan_ahead)
    : outcomes_(outcomes), count_(count), command_(command), preparer_(preparer) {
  const bool ahead = plan_ahead && count > kPart;
  if (journal != nullptr) slots_.resize(ahead ? kPlannerSlots : 1);
  if (!ahead) return;
  planner_.emplace([this](const std::stop_token& stop) { PlanAhead(stop); });
}

// EndWalk comes first because a planner waiting for a slot wakes for walk_over_, not for a stop
// request.
PartPlanner::~PartPlanner() {
  EndWalk();
  planner_.reset();
}

void PartPlanner::PlanAhead(const std::stop_token& stop) {
  // Run here, for want of a thread, it could not wait for a slot: the
  // blocks are then made as each part is recorded.
  const bool fills_slots = !slots_.empty() && stop.stop_possible();
  try {
    for (std::size_t begin = 0; begin < count_ && !stop.stop_requested(); begin += kPart) {
      const std::size_t end = std::min(begin + kPart, count_);
      const std::size_t part = begin / kPart;
      if (fills_slots) {
        std::unique_lock<std::mutex> lock(mutex_);
        // With 4 slots and one part recorded, part 4 may overwrite slot 0, while part 5 waits for
        // part 1.
        slot_free_.wait(lock, [&] { return part < parts_recorded_ + kPlannerSlots || walk_over_; });
        if (walk_over_) break;
      }
      command_.Plan(begin, end);
      if (fills_slots) MakeBlock(begin, end, slots_[part % kPlannerSlots]);
      {
        // Raised only once the part and its block are complete, as the walk reads them without the
        // lock.
        const std::lock_guard<std::mutex> lock(mutex_);
        planned_ = end;
      }
      more_planned_.notify_one();
    }
  } catch (...) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      planning_failed_ = true;
    }
    more_planned_.notify_one();
    throw;
  }
}

std::size_t PartPlanner::AwaitPart(std::size_t part) {
  const std::size_t begin = part * kPart;
  if (!planner_) {
    if (planned_ <= begin) {
      const std::size_t end = std::min(begin + kPart, count_);
      command_.Plan(begin, end);
      planned_ = end;
    }
    return planned_;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  more_planned_.wait(lock, [&] { return planned_ > begin || planning_failed_; });
  // May reach past this part; after a failure it can be no more than begin, meaning the part was
  // not planned.
  return planned_;
}

void PartPlanner::MakeBlock(std::size_t begin, std::size_t end, Slot& slot) const {
  std::vector<PlannedRename>& renames = slot.block.renames;
  renames.clear();
  for (std::size_t j = begin; j < end; ++j) {
    if (outcomes_.Record(j).kind != OutcomeKind::kPlanned) continue;
    renames.push_back({outcomes_.OldName(j), outcomes_.NewName(j), command_.IdentityOf(j)});
  }
  if (preparer_ != nullptr) {
    preparer_->Prepare(slot.block);
  } else {
    slot.block.has_lines = false;
  }
  slot.part = begin / kPart;
}

// Needs a journal, without which there are no slots, and a part that AwaitPart has seen planned.
// The block holds until Recorded frees its slot.
PreparedBlock& PartPlanner::BlockOf(std::size_t part, std::size_t ready) {
  Slot& slot = slots_[part % slots_.size()];
  // Not made ready by a planner: a short list, or no thread.
  if (slot.part != part) {
    const std::size_t begin = part * kPart;
    MakeBlock(begin, std::min(begin + kPart, ready), slot);
  }
  return slot.block;
}

void PartPlanner::Recorded(std::size_t part) {
  if (!planner_) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    parts_recorded_ = part + 1;
  }
  slot_free_.notify_one();
}

void PartPlanner::EndWalk() {
  if (!planner_) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    walk_over_ = true;
  }
  slot_free_.notify_all();
}

void PartPlanner::Finish() {
  if (planner_) planner_->Join();
}

}  // namespace tramsel::internal
