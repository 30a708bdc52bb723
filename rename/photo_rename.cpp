// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/photo_rename.h"

#include <algorithm>
#include <string>
#include <vector>

#include "internal/apart_reporter.h"
#include "internal/photo_shots.h"
#include "internal/rename_walk.h"

namespace tramsel::internal {

namespace {

void KeepWithShot(OutcomeRecord& record) {
  record.kind = OutcomeKind::kFailed;
  record.refusal = Refusal::kShotKept;
  record.SetSystemError({});
}

// The numbered files' new names, part by part, and each shot's renames
// made together.
class PhotoPlan final : public WalkedCommand {
 public:
  PhotoPlan(const ShotPlan& plan, const NativeNames& walked, const Text& NameS, std::size_t entries,
            FileSystem& files, const PassHooks& hooks, Outcomes& outcomes,
            RenameByDateResult& result)
      : plan_(plan),
        walked_(walked),
        native_NameS_(ToNative(NameS)),
        width_(std::to_string(plan.shots).size()),
        entries_(entries),
        files_(files),
        hooks_(hooks),
        outcomes_(outcomes),
        result_(result),
        kept_(plan.numbered.size(), false) {}

  void Plan(std::size_t begin, std::size_t end) override {
    part_begin_ = begin;
    identities_of_part_.clear();
    for (std::size_t k = begin; k < end; ++k) {
      const PhotoFile& file = plan_.numbered[k];
      OutcomesFiller::Record(outcomes_, k).entry = static_cast<std::uint32_t>(k);
      native_ = native_NameS_;
      const std::string digits = std::to_string(file.detail.shot);
      if (digits.size() < width_) native_.append(width_ - digits.size(), NativeChar('0'));
      native_.append(digits.begin(), digits.end());
      native_ += walked_.Native(k).substr(file.extension);
      if (!NameNewIfItFits(outcomes_, k, native_)) {
        NameNewOrRefuse(outcomes_, k, FromNative(native_), native_);
      }
      if (hooks_.identities != nullptr) identities_of_part_.push_back(Identity(file.pool));
    }
  }

  FileIdentity IdentityOf(std::size_t k) const override {
    return hooks_.identities != nullptr ? identities_of_part_[k - part_begin_] : FileIdentity{};
  }

  // A shot's renames are made together at its first file, so the walk
  // journals the parts of all its files before it.
  std::size_t Reach(std::size_t k) const override {
    return plan_.shot_begin[k] == k ? ShotEnd(k) - 1 : k;
  }

  void Settle(std::size_t k) override {
    const std::size_t begin = plan_.shot_begin[k];
    OutcomeRecord& record = OutcomesFiller::Record(outcomes_, k);
    if (kept_[begin]) {
      if (record.kind == OutcomeKind::kPlanned) KeepWithShot(record);
      return;
    }
    if (k != begin) return;
    const std::size_t end = ShotEnd(begin);
    if (end - begin > 1) RenameShot(begin, end);
  }

  void Handled(std::size_t k) override {
    if (outcomes_.Record(k).kind == OutcomeKind::kFailed) ++result_.failed;
  }

 private:
  // The listed entries' identities are the list's; a sidecar that the list
  // does not show is asked for its own.
  FileIdentity Identity(std::uint32_t pool) const {
    if (pool < entries_) return (*hooks_.identities)[pool];
    FileIdentity identity;
    if (files_.Identity(plan_.pool[pool], identity)) return {};
    return identity;
  }

  std::size_t ShotEnd(std::size_t begin) const {
    std::size_t end = begin + 1;
    while (end < plan_.numbered.size() && plan_.shot_begin[end] == begin) ++end;
    return end;
  }

  // The shot's files, renamed here; when one is refused, those renamed
  // before it are renamed back.
  void RenameShot(std::size_t begin, std::size_t end) {
    std::size_t refused = end;
    for (std::size_t j = begin; j < end && refused == end; ++j) {
      if (outcomes_.Record(j).kind == OutcomeKind::kPlanned) CarryOutRename(outcomes_, j, files_);
      if (outcomes_.Record(j).kind == OutcomeKind::kFailed) refused = j;
    }
    if (refused == end) return;
    kept_[begin] = true;
    for (std::size_t j = begin; j < end; ++j) {
      OutcomeRecord& record = OutcomesFiller::Record(outcomes_, j);
      if (record.kind == OutcomeKind::kPlanned) KeepWithShot(record);
      if (record.kind == OutcomeKind::kRenamed &&
          files_.RenameNative(outcomes_.NewName(j), outcomes_.OldName(j)).ok()) {
        KeepWithShot(record);
      }
    }
  }

  const ShotPlan& plan_;
  const NativeNames& walked_;
  NativeString native_NameS_;
  std::size_t width_;
  std::size_t entries_;
  FileSystem& files_;
  const PassHooks& hooks_;
  Outcomes& outcomes_;
  RenameByDateResult& result_;
  std::vector<bool> kept_;  // by the index where a shot begins
  std::size_t part_begin_ = 0;
  std::vector<FileIdentity> identities_of_part_;
  NativeString native_;
};

NativeNames InWalkOrder(const ShotPlan& plan) {
  std::vector<std::uint32_t> order;
  order.reserve(plan.numbered.size() + plan.passed_over.size() + plan.left_alone.size());
  for (const auto* files : {&plan.numbered, &plan.passed_over, &plan.left_alone}) {
    for (const PhotoFile& file : *files) order.push_back(file.pool);
  }
  return plan.pool.Select(order);
}

// The executable passed over and the files left alone, after the walk.
void AfterTheWalk(const ShotPlan& plan, const PassHooks& hooks, Outcomes& outcomes) {
  std::size_t k = plan.numbered.size();
  for (const auto* files : {&plan.passed_over, &plan.left_alone}) {
    for (std::size_t j = 0; j < files->size(); ++j, ++k) {
      OutcomeRecord& record = OutcomesFiller::Record(outcomes, k);
      record.entry = static_cast<std::uint32_t>(k);
      record.kind = files == &plan.passed_over ? OutcomeKind::kSkipped : OutcomeKind::kUnchanged;
      ReportOutcome(hooks, outcomes, k);
    }
  }
}

}  // namespace

void RenamePhotosByDate(const NativeNames& entries, const Text& NameS, const Text& OwnExeName,
                        FileSystem& files, const PassHooks& hooks, const PhotoMode& photos,
                        RenameByDateResult& result) {
  const ShotPlan plan = PlanShots(entries, photos.unlisted, ToNative(OwnExeName), files);
  const NativeNames walked = InWalkOrder(plan);
  const std::size_t N = plan.numbered.size();
  Outcomes& outcomes = result.outcomes;
  outcomes = Outcomes(walked);
  PrepareOutcomes(outcomes, walked.size());
  for (const auto* files_of : {&plan.numbered, &plan.passed_over, &plan.left_alone}) {
    for (const PhotoFile& file : *files_of) result.photos.push_back(file.detail);
  }
  if (photos.planned) photos.planned(result.photos);
  PhotoPlan command(plan, walked, NameS, entries.size(), files, hooks, outcomes, result);
  Walk(outcomes, N, command, /*plan_ahead=*/false, files, hooks, result.end);
  const std::size_t handled = std::min(result.end.handled, N);
  for (std::size_t k = 0; k < handled; ++k) {
    ++result.files;
    if (outcomes.Record(k).kind == OutcomeKind::kFailed) ++result.files_kept;
  }
  if (result.end.interrupted) return;
  result.numbered = static_cast<int>(N);
  result.shots = static_cast<int>(plan.shots);
  if (result.end.stopped) return;
  AfterTheWalk(plan, hooks, outcomes);
  result.end.handled = walked.size();
}

}  // namespace tramsel::internal
