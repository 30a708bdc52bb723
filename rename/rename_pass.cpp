#include "rename/rename_pass.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "internal/apart_reporter.h"
#include "internal/platform.h"
#include "internal/rename_walk.h"
#include "internal/worker_thread.h"
#include "rename/pipeline.h"

namespace tramsel {

bool IsSeriesPass(const ControlValues& controls) { return !controls.ZapisRadu.empty(); }

// LabeledEdit3, LabeledEdit7, LabeledEdit8, ZamenABFrontBack and ZapisRadu
// stay: they go with numbering.
void ApplySeriesReset(ControlValues& controls) {
  controls.CoNahradit.clear();
  controls.CimNahradit.clear();
  controls.CoPredFrontBack.clear();
  controls.RadioGroup1 = 0;
  controls.LabeledEdit1.clear();
  controls.LabeledEdit2.clear();
  controls.LabeledEdit4.clear();
  controls.LabeledEdit5.clear();
}

bool NeedsForbiddenCharacterWarning(const Text& CoPredFrontBack) {
  for (const char c : std::string_view(kForbiddenNameCharacters)) {
    if (TextFind(Text(1, static_cast<char32_t>(c)), CoPredFrontBack) > 0) return true;
  }
  return false;
}

void CarryOutRename(Outcome& outcome, FileSystem& files) {
  const RenameResult result = files.Rename(outcome.old_name, outcome.new_name);
  outcome.kind = result.ok() ? OutcomeKind::kRenamed : OutcomeKind::kFailed;
  outcome.refusal = result.refusal;
  outcome.system_error = result.system_error;
}

void CarryOutRename(Outcomes& outcomes, std::size_t i, FileSystem& files) {
  const RenameResult result = files.RenameNative(outcomes.OldName(i), outcomes.NewName(i));
  OutcomeRecord& record = outcomes.Record(i);
  record.kind = result.ok() ? OutcomeKind::kRenamed : OutcomeKind::kFailed;
  record.refusal = result.refusal;
  record.SetSystemError(result.system_error);
}

void RefuseAsGone(OutcomeRecord& record) {
  record.kind = OutcomeKind::kFailed;
  record.refusal = Refusal::kSourceMissing;
  record.SetSystemError(std::make_error_code(std::errc::no_such_file_or_directory));
}

bool MovedAway(const OutcomeRecord& record) {
  return record.kind == OutcomeKind::kRenamed ||
         (record.kind == OutcomeKind::kFailed && record.refusal == Refusal::kSourceMissing);
}

bool NameNewIfItFits(Outcomes& outcomes, std::size_t i, std::size_t chunk, NativeView native) {
  if (!platform::FitsDirectoryEntry(native)) return false;
  OutcomeRecord& record = outcomes.Record(i);
  // Asking the disk to rename a file to its own name changes nothing.
  if (native == outcomes.OldName(i)) {
    record.kind = OutcomeKind::kUnchanged;
    return true;
  }
  outcomes.SetNewName(i, chunk, native);
  record.kind = OutcomeKind::kPlanned;
  return true;
}

void NameNewOrRefuse(Outcomes& outcomes, std::size_t i, std::size_t chunk, Text new_name,
                     NativeString& native) {
  ToNative(new_name, native);
  if (NameNewIfItFits(outcomes, i, chunk, native)) return;
  OutcomeRecord& record = outcomes.Record(i);
  // No file system takes the name, so no rename is asked for; the outcome
  // keeps only its beginning, so that long typed texts over many files
  // cannot fill the memory.
  constexpr std::size_t kShownCharacters = 255;
  if (new_name.size() > kShownCharacters) {
    new_name.resize(kShownCharacters);
    new_name += U'\u2026';
    ToNative(new_name, native);
  }
  outcomes.SetNewName(i, chunk, native);
  record.kind = OutcomeKind::kFailed;
  record.refusal = Refusal::kOther;
  record.SetSystemError(std::make_error_code(std::errc::filename_too_long));
}

namespace {

// Step 1 can multiply a name's length (every "a" into a long text), and the
// later steps take off at most what steps 4 and 5 delete and a few
// characters more (steps 2 and 7). When even that leaves more characters
// than a directory entry holds, the name is refused before it is made, so
// that typed texts of any length cannot fill the memory; `shown` gets the
// beginning of step 1's result. A series rebuilds the name, so it is left
// alone.
bool MustBeTooLong(const Text& OldName, const ControlValues& controls, Text& shown) {
  constexpr std::int64_t kLongestEntry = 255;  // characters are at least a byte
  const Text& what = controls.CoNahradit;
  const Text& with = controls.CimNahradit;
  if (what.empty() || with.size() <= static_cast<std::size_t>(kLongestEntry) ||
      !controls.ZapisRadu.empty()) {
    return false;
  }
  std::int64_t occurrences = 0;
  for (std::size_t p = OldName.find(what); p != Text::npos;
       p = OldName.find(what, p + what.size())) {
    ++occurrences;
  }
  const auto deleted = [](const Text& field) -> std::int64_t {
    return field.empty() ? 0 : std::max<std::int64_t>(IntOrDefault(field, 0), 0);
  };
  const std::int64_t after_step_1 = static_cast<std::int64_t>(OldName.size()) +
                                    occurrences * (static_cast<std::int64_t>(with.size()) -
                                                   static_cast<std::int64_t>(what.size()));
  constexpr std::int64_t kOtherSteps = 8;
  if (after_step_1 - deleted(controls.LabeledEdit1) - deleted(controls.LabeledEdit2) -
          kOtherSteps <=
      kLongestEntry) {
    return false;
  }
  shown.clear();
  for (std::size_t from = 0; from < OldName.size() && shown.size() <= kLongestEntry;) {
    const std::size_t p = OldName.find(what, from);
    shown.append(OldName, from, p == Text::npos ? Text::npos : p - from);
    if (p == Text::npos) break;
    shown.append(with, 0, static_cast<std::size_t>(kLongestEntry) + 1);
    from = p + what.size();
  }
  return true;
}

constexpr std::size_t kPart = 1024;

// New names for entries [begin, end), in list order: the series counter
// goes on from where the previous part left it. Names are decoded only for
// a pipeline that can change them, and compared as the file system will
// see them.
void PlanNames(const NativeNames& entries, std::size_t begin, std::size_t end,
               const ControlValues& controls, NativeView own_executable, SeriesContext& series,
               Outcomes& outcomes) {
  const bool edits = AnyStepOn(controls);
  NativeString native;
  for (std::size_t i = begin; i < end; ++i) {
    const NativeView old_name = entries.Native(i);
    OutcomeRecord& record = outcomes.Record(i);
    record.entry = static_cast<std::uint32_t>(i);
    if (old_name == own_executable) {
      record.kind = OutcomeKind::kSkipped;
      continue;
    }
    record.kind = OutcomeKind::kUnchanged;
    if (!edits) continue;
    const Text OldName = FromNative(old_name);
    Text shown;
    if (MustBeTooLong(OldName, controls, shown)) {
      NameNewOrRefuse(outcomes, i, i / kPart, std::move(shown), native);
      continue;
    }
    NameNewOrRefuse(outcomes, i, i / kPart, RunPipeline(OldName, controls, series), native);
  }
}

// A part's block for the journal, once its names are planned.
struct JournalSlot {
  PreparedBlock block;
  std::size_t part = std::numeric_limits<std::size_t>::max();  // whose block it holds
};

void PrepareBlock(const Outcomes& outcomes, std::size_t begin, std::size_t end,
                  const PassHooks& hooks, JournalSlot& slot) {
  std::vector<PlannedRename>& renames = slot.block.renames;
  renames.clear();
  for (std::size_t j = begin; j < end; ++j) {
    if (outcomes.Record(j).kind != OutcomeKind::kPlanned) continue;
    renames.push_back({outcomes.OldName(j), outcomes.NewName(j),
                       hooks.identities != nullptr ? (*hooks.identities)[j] : FileIdentity{}});
  }
  hooks.journal->Prepare(slot.block);
  slot.part = begin / kPart;
}

}  // namespace

Outcomes WalkRenamePass(const NativeNames& entries, const ControlValues& controls,
                        const Text& OwnExeName, FileSystem& files, const Progress& progress) {
  PassHooks hooks;
  hooks.progress = progress;
  PassEnd end;
  Outcomes outcomes = WalkRenamePass(entries, controls, OwnExeName, files, hooks, end);
  if (end.interrupted) std::rethrow_exception(end.interrupted);
  return outcomes;
}

Outcomes WalkRenamePass(const NativeNames& entries, const ControlValues& controls,
                        const Text& OwnExeName, FileSystem& files, const PassHooks& hooks,
                        PassEnd& end) {
  Outcomes outcomes(entries);
  std::size_t handled = 0;
  try {
    const std::size_t count = entries.size();
    outcomes.Prepare(count, (count + kPart - 1) / kPart);
    const NativeString own_executable = ToNative(OwnExeName);
    SeriesContext series;
    // A list longer than a 32-bit count cannot be shown; the width is then
    // that of the largest count.
    constexpr auto kLargestCount = std::numeric_limits<std::int32_t>::max();
    series.entry_count = count > static_cast<std::size_t>(kLargestCount)
                             ? kLargestCount
                             : static_cast<std::int32_t>(count);

    // The renames are nearly all kernel time. In a large list one second
    // thread makes the new names meanwhile, running ahead in list order (so
    // the series numbers are the same); the file system is asked from this
    // thread only, in list order. The journal gets the plan part by part,
    // each before its first rename; the planner makes each part's lines for
    // it too, in a few slots that this thread empties in turn, so that it
    // runs only that far ahead and a large list never holds all the lines.
    // A mutex and condition variables rather than std::atomic::wait, which
    // now and then hung this loop in mingw-w64's libstdc++ (GCC 12).
    const bool journaled = hooks.journal != nullptr;
    constexpr std::size_t kSlots = 8;
    std::vector<JournalSlot> slots(journaled ? kSlots : 0);
    std::mutex mutex;
    std::condition_variable more_planned;
    std::condition_variable slot_free;
    std::size_t planned = 0;         // guarded by mutex
    bool planning_failed = false;    // guarded by mutex; what was planned before still goes
    std::size_t parts_recorded = 0;  // guarded by mutex
    bool walk_over = false;          // guarded by mutex
    std::optional<internal::WorkerThread> planner;
    if (count <= kPart) {
      PlanNames(entries, 0, count, controls, own_executable, series, outcomes);
      planned = count;
    } else {
      planner.emplace([&](const std::stop_token& stop) {
        // Run here, for want of a thread, it could not wait for a slot:
        // the lines are then made as each part is recorded.
        const bool fills_slots = journaled && stop.stop_possible();
        try {
          for (std::size_t begin = 0; begin < count && !stop.stop_requested(); begin += kPart) {
            const std::size_t part_end = std::min(begin + kPart, count);
            const std::size_t part = begin / kPart;
            if (fills_slots) {
              std::unique_lock<std::mutex> lock(mutex);
              slot_free.wait(lock, [&] { return part < parts_recorded + kSlots || walk_over; });
              if (walk_over) break;
            }
            PlanNames(entries, begin, part_end, controls, own_executable, series, outcomes);
            if (fills_slots) PrepareBlock(outcomes, begin, part_end, hooks, slots[part % kSlots]);
            {
              const std::lock_guard<std::mutex> lock(mutex);
              planned = part_end;
            }
            more_planned.notify_one();
          }
        } catch (...) {
          {
            const std::lock_guard<std::mutex> lock(mutex);
            planning_failed = true;
          }
          more_planned.notify_one();
          throw;
        }
      });
    }
    internal::ApartReporter reporter(hooks, outcomes, count);
    // However the walk ends, a planner waiting for a slot must learn of it.
    struct EndOfWalk {
      std::mutex& mutex;
      bool& over;
      std::condition_variable& wake;
      ~EndOfWalk() {
        {
          const std::lock_guard<std::mutex> lock(mutex);
          over = true;
        }
        wake.notify_all();
      }
    };
    try {
      {
        const EndOfWalk end_of_walk{mutex, walk_over, slot_free};
        std::size_t ready = 0;
        for (std::size_t i = 0; i < count; ++i) {
          if (ready <= i) {
            std::unique_lock<std::mutex> lock(mutex);
            more_planned.wait(lock, [&] { return planned > i || planning_failed; });
            ready = planned;
            if (ready <= i) break;  // planning failed before this entry
          }
          if (StopRequested(hooks)) {
            end.stopped = true;
            break;
          }
          if (reporter.Failed()) break;  // Finish hands on why
          if (journaled && i % kPart == 0) {
            const std::size_t part = i / kPart;
            JournalSlot& slot = slots[part % kSlots];
            // Not made ready by a planner: a short list, or no thread.
            if (slot.part != part)
              PrepareBlock(outcomes, i, std::min(i + kPart, ready), hooks, slot);
            const bool recorded = hooks.journal->RecordPrepared(slot.block);
            {
              const std::lock_guard<std::mutex> lock(mutex);
              parts_recorded = part + 1;
            }
            slot_free.notify_one();
            if (!recorded) {
              end.stopped = end.journal_failed = true;
              break;
            }
          }
          OutcomeRecord& record = outcomes.Record(i);
          // Equal entries (a name that two patterns of the mask list) stand
          // side by side: once one has moved the file, the next finds it
          // gone, and no system call is needed to know it.
          if (i > 0 && record.kind != OutcomeKind::kSkipped && MovedAway(outcomes.Record(i - 1)) &&
              entries.Native(i) == entries.Native(i - 1)) {
            RefuseAsGone(record);
          }
          if (record.kind == OutcomeKind::kPlanned) CarryOutRename(outcomes, i, files);
          handled = i + 1;
          reporter.Report(i);
          if (hooks.progress) hooks.progress(i + 1, count);
        }
      }
      reporter.Finish();
      if (planner) planner->Join();
    } catch (...) {
      // Both stopped and joined before their outcomes go: the planner here,
      // the reporter as its scope ends.
      planner.reset();
      throw;
    }
  } catch (...) {
    end.interrupted = std::current_exception();
  }
  // What was not handled did not happen.
  end.handled = handled;
  outcomes.Truncate(std::min(handled, outcomes.size()));
  return outcomes;
}

PassTally TallyOf(const Outcomes& outcomes, std::size_t total, const PassEnd& end) {
  PassTally tally{outcomes.size(), total, 0, 0, end.stopped || static_cast<bool>(end.interrupted)};
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    tally.renamed += outcomes.Record(i).kind == OutcomeKind::kRenamed;
    tally.failed += outcomes.Record(i).kind == OutcomeKind::kFailed;
  }
  return tally;
}

bool PassWarnsOfForbiddenCharacters(const ControlValues& controls) {
  return !IsSeriesPass(controls) && NeedsForbiddenCharacterWarning(controls.CoPredFrontBack);
}

JournalHeader RenamePassHeader(const Text& directory, const FileIdentity& directory_identity,
                               ControlValues controls, const Text& mask) {
  JournalHeader header;
  header.directory = directory;
  header.directory_identity = directory_identity;
  header.command = JournalCommand::kRenamePass;
  if (IsSeriesPass(controls)) ApplySeriesReset(controls);
  header.controls = std::move(controls);
  header.mask = mask;
  return header;
}

RenamePassResult RunRenamePass(const NativeNames& entries, ControlValues& controls,
                               const Text& OwnExeName, FileSystem& files,
                               const Progress& progress) {
  PassHooks hooks;
  hooks.progress = progress;
  return RunRenamePass(entries, controls, OwnExeName, files, hooks);
}

RenamePassResult RunRenamePass(const NativeNames& entries, ControlValues& controls,
                               const Text& OwnExeName, FileSystem& files, const PassHooks& hooks) {
  RenamePassResult result;
  if (entries.empty()) return result;
  result.ran = true;
  // Only informs: the text goes into step 2 as it stands.
  result.warning = PassWarnsOfForbiddenCharacters(controls);
  if (IsSeriesPass(controls)) {
    ApplySeriesReset(controls);
    result.series_reset = true;
  }
  result.outcomes = WalkRenamePass(entries, controls, OwnExeName, files, hooks, result.end);
  return result;
}

}  // namespace tramsel
