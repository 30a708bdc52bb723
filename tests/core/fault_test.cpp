// SPDX-License-Identifier: GPL-3.0-or-later
// Faults around the renames, injected: a file system that refuses or throws
// on its k-th rename, a progress callback that throws, an allocation that
// fails, a thread that cannot be started. Each has one answer: the walk goes
// on past a refusal; anything thrown stops it with the outcomes of the
// entries handled before and reaches the caller; no thread is left running.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "internal/journal_blocks.h"
#include "internal/journal_records.h"
#include "internal/journal_shelf.h"
#include "internal/journal_writer.h"
#include "internal/platform.h"
#include "internal/rename_walk.h"
#include "internal/text_file_system.h"
#include "internal/worker_thread.h"
#include "rename/rename_by_date.h"
#include "rename/rename_pass.h"
#include "support/no_threads.h"
#include "support/test_support.h"

namespace {

// While armed, every allocation of at least this many bytes fails.
std::atomic<std::size_t> failing_allocation_size{static_cast<std::size_t>(-1)};

}  // namespace

// AddressSanitizer brings its own allocation functions, which must not be
// replaced: the allocation rows are skipped there.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kCanFailAllocations = false;
#else
constexpr bool kCanFailAllocations = true;

[[gnu::noinline]] void* operator new(std::size_t size) {
  if (size >= failing_allocation_size.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
// Out of line, all three: GCC would otherwise pair the inlined malloc and
// free with new and delete (-Wmismatched-new-delete at -O3).
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace tramsel {
namespace {

using testing::NoThreads;

constexpr std::size_t kLargeAllocation = 1 << 20;

class LargeAllocationsFail {
 public:
  LargeAllocationsFail() { failing_allocation_size = kLargeAllocation; }
  ~LargeAllocationsFail() { failing_allocation_size = static_cast<std::size_t>(-1); }
};

enum class Fault {
  kRenameRefused,    // the k-th rename fails with `error`
  kRenameThrows,     // the k-th rename throws
  kProgressThrows,   // the callback after the k-th entry throws
  kAllocationFails,  // the new name of entry k cannot be allocated
  kNoThreads,        // no thread can be started; nothing else goes wrong
};

// Answers like a directory of the entries; counts the renames asked for.
class FaultyFileSystem final : public internal::TextFileSystem {
 public:
  FaultyFileSystem(const std::vector<Text>& names, Fault fault, std::size_t at, int error)
      : simulated_(names), fault_(fault), at_(at), error_(error) {}
  RenameResult Rename(const Text& old_name, const Text& new_name) override {
    const std::size_t call = calls++;
    if (call == at_ && fault_ == Fault::kRenameRefused) {
      return {Refusal::kOther, {error_, std::generic_category()}};
    }
    if (call == at_ && fault_ == Fault::kRenameThrows) throw std::runtime_error("disk gone");
    return internal::RenameText(simulated_, old_name, new_name);
  }
  std::int32_t LastWriteDosDateTime(const Text&) override { return 0; }

  std::size_t calls = 0;

 private:
  SimulatedFileSystem simulated_;
  Fault fault_;
  std::size_t at_;
  int error_;
};

struct FaultCase {
  const char* name;
  Fault fault;
  std::size_t entries;      // more than 1024: the new names are made on a second thread
  std::size_t at;           // the entry (and rename) that the fault strikes, from 0
  int error;                // for kRenameRefused
  std::size_t handled;      // outcomes returned
  const char* interrupted;  // what reaches the caller: "", "bad_alloc" or "disk gone"/"progress"
};

void PrintTo(const FaultCase& row, std::ostream* os) { *os << row.name; }

std::vector<Text> Entries(std::size_t count, std::size_t big_at) {
  std::vector<Text> entries;
  for (std::size_t i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, i == big_at ? "BIG%05zu.jpg" : "f%05zu.jpg", i);
    entries.push_back(T(name));
  }
  return entries;
}

std::string WhatWasThrown(const std::exception_ptr& error) {
  if (!error) return "";
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "bad_alloc";
  } catch (const std::exception& exception) {
    return exception.what();
  }
  return "?";
}

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, RenamePassAnswersTheFault) {
  const FaultCase& row = GetParam();
  if (row.fault == Fault::kAllocationFails && !kCanFailAllocations) {
    GTEST_SKIP() << "allocations cannot be made to fail under AddressSanitizer";
  }
  const std::vector<Text> entries =
      Entries(row.entries, row.fault == Fault::kAllocationFails ? row.at : row.entries);
  ControlValues controls;
  controls.LabeledEdit7 = T("_");  // every entry is renamed
  // Only "BIG" grows past the allocation that fails. So large a deletion
  // could shorten it again, so it is made (and deletes nothing elsewhere).
  controls.CoNahradit = T("BIG");
  controls.CimNahradit = Text(kLargeAllocation / sizeof(char32_t) + 1, U'x');
  controls.LabeledEdit1 = T("2000000000");
  FaultyFileSystem files(entries, row.fault, row.at, row.error);
  const Progress progress = [&](std::size_t done, std::size_t) {
    if (row.fault == Fault::kProgressThrows && done == row.at + 1) {
      throw std::runtime_error("progress");
    }
  };

  RenamePassResult result;
  {
    std::optional<LargeAllocationsFail> allocations;
    std::optional<NoThreads> threads;
    if (row.fault == Fault::kAllocationFails) allocations.emplace();
    if (row.fault == Fault::kNoThreads) threads.emplace();
    result = RunRenamePass(entries, controls, T("me"), files, progress);
  }

  EXPECT_EQ(WhatWasThrown(result.end.interrupted), row.interrupted);
  ASSERT_EQ(result.outcomes.size(), row.handled);
  for (std::size_t i = 0; i < row.handled; ++i) {
    const Outcome& outcome = result.outcomes[i];
    ASSERT_EQ(outcome.old_name, entries[i]);
    if (row.fault == Fault::kRenameRefused && i == row.at) {
      EXPECT_EQ(outcome.kind, OutcomeKind::kFailed);
      EXPECT_EQ(outcome.refusal, Refusal::kOther);
      EXPECT_EQ(outcome.system_error, std::error_code(row.error, std::generic_category()));
    } else {
      ASSERT_EQ(outcome.kind, OutcomeKind::kRenamed) << i;
      ASSERT_EQ(outcome.new_name, T("_") + entries[i]) << i;
    }
  }
  // Nothing after the fault was asked of the disk.
  const std::size_t asked = row.fault == Fault::kRenameThrows ? row.at + 1 : row.handled;
  EXPECT_EQ(files.calls, asked);
}

INSTANTIATE_TEST_SUITE_P(
    Injected, FaultTest,
    ::testing::Values(
        FaultCase{"refused_with_eacces", Fault::kRenameRefused, 10, 3, EACCES, 10, ""},
        FaultCase{"refused_with_enospc_on_a_long_list", Fault::kRenameRefused, 3000, 2000, ENOSPC,
                  3000, ""},
        FaultCase{"refused_with_eio", Fault::kRenameRefused, 3000, 5, EIO, 3000, ""},
        FaultCase{"rename_throws", Fault::kRenameThrows, 10, 4, 0, 4, "disk gone"},
        FaultCase{"rename_throws_on_a_long_list", Fault::kRenameThrows, 3000, 2500, 0, 2500,
                  "disk gone"},
        FaultCase{"progress_throws", Fault::kProgressThrows, 10, 6, 0, 7, "progress"},
        FaultCase{"progress_throws_on_a_long_list", Fault::kProgressThrows, 3000, 1500, 0, 1501,
                  "progress"},
        // Planned on the calling thread before the first rename: none made.
        FaultCase{"allocation_fails", Fault::kAllocationFails, 500, 200, 0, 0, "bad_alloc"},
        // Planned ahead on the second thread: the part planned before the
        // failure is renamed.
        FaultCase{"allocation_fails_on_the_planning_thread", Fault::kAllocationFails, 3000, 1500, 0,
                  1024, "bad_alloc"},
        FaultCase{"no_thread_can_start", Fault::kNoThreads, 3000, 0, 0, 3000, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A journal that checks each block it is handed: the block of the next
// part, made ready (on whatever thread the pass chose) from the names of
// that part, and handed over before any of its renames. Its `fail_at`-th
// block fails.
class PartCheckingJournal final : public internal::JournalWriter, public internal::BlockPreparer {
 public:
  PartCheckingJournal(const std::vector<Text>& entries, const FaultyFileSystem& files, int fail_at)
      : entries_(entries), files_(files), fail_at_(fail_at) {}
  bool Record(const std::vector<internal::PlannedRename>& block) override {
    internal::PreparedBlock prepared{block, {}, 0, false};
    Prepare(prepared);
    return RecordPrepared(prepared);
  }
  void Prepare(internal::PreparedBlock& block) const override {
    block.lines.clear();
    for (const internal::PlannedRename& planned : block.renames) {
      block.lines += ToUtf8(FromNative(planned.old_name)) + '\n';
    }
    block.records = block.renames.size();
    block.has_lines = true;
  }
  bool RecordPrepared(const internal::PreparedBlock& block) override {
    const std::size_t first = static_cast<std::size_t>(blocks) * 1024;
    std::string expected;
    for (std::size_t i = first; i < std::min(first + 1024, entries_.size()); ++i) {
      expected += ToUtf8(entries_[i]) + '\n';
    }
    EXPECT_TRUE(block.has_lines);
    EXPECT_EQ(block.lines, expected) << "block " << blocks;
    EXPECT_EQ(files_.calls, first) << "block " << blocks;
    return ++blocks != fail_at_;
  }
  int blocks = 0;

 private:
  const std::vector<Text>& entries_;
  const FaultyFileSystem& files_;
  int fail_at_;
};

// Twenty parts, more than the planner may make ready ahead of the renames:
// however the pass ends, the planner is not left waiting for room.
TEST(FaultTest, JournaledPassRecordsEachPartBeforeItAndEndsWherever) {
  struct Row {
    bool threads;
    int journal_fails_at;            // 0: never
    std::size_t progress_throws_at;  // after this many entries; 0: never
    std::size_t handled;
    int blocks;
  };
  const Row rows[] = {
      {true, 0, 0, 20000, 20}, {false, 0, 0, 20000, 20}, {true, 3, 0, 2048, 3},
      {false, 3, 0, 2048, 3},  {true, 0, 5001, 5001, 5}, {false, 0, 5001, 5001, 5},
  };
  const std::vector<Text> entries = Entries(20000, 20000);
  ControlValues controls;
  controls.LabeledEdit7 = T("_");
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "threads " << row.threads << ", journal fails at " << row.journal_fails_at
                 << ", progress throws at " << row.progress_throws_at);
    FaultyFileSystem files(entries, Fault::kNoThreads, 0, 0);
    PartCheckingJournal journal(entries, files, row.journal_fails_at);
    PassHooks hooks;
    hooks.journal = &journal;
    hooks.progress = [&](std::size_t done, std::size_t) {
      if (done == row.progress_throws_at) throw std::runtime_error("progress");
    };
    RenamePassResult result;
    {
      std::optional<NoThreads> no_threads;
      if (!row.threads) no_threads.emplace();
      result = RunRenamePass(entries, controls, T("me"), files, hooks);
    }
    EXPECT_EQ(WhatWasThrown(result.end.interrupted), row.progress_throws_at ? "progress" : "");
    EXPECT_EQ(result.end.journal_failed, row.journal_fails_at != 0);
    EXPECT_EQ(result.end.handled, row.handled);
    EXPECT_EQ(files.calls, row.handled);
    EXPECT_EQ(journal.blocks, row.blocks);
  }
}

// A report taken apart from the renames: every outcome, final, in order,
// before the command returns, however it ends; a report that throws stops
// the renames soon after and reaches the caller. The same for a pass and a
// rename by date.
TEST(FaultTest, ReportApartHasEveryOutcomeFinalAndInOrder) {
  struct Row {
    bool by_date;
    bool threads;
    std::size_t report_throws_at;  // the entry whose report throws; 0: none
    std::size_t stop_after;        // entries, then the stop flag; 0: never
  };
  const Row rows[] = {
      {false, true, 0, 0},    {false, false, 0, 0},    {false, true, 0, 7000},
      {false, true, 5000, 0}, {false, false, 5000, 0}, {true, true, 0, 0},
      {true, false, 0, 0},    {true, true, 0, 7000},   {true, true, 5000, 0},
      {true, false, 5000, 0},
  };
  const std::vector<Text> entries = Entries(20000, 20000);
  ControlValues controls;
  controls.LabeledEdit7 = T("_");
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << (row.by_date ? "by date" : "pass") << ", threads "
                                      << row.threads << ", report throws at "
                                      << row.report_throws_at << ", stop after " << row.stop_after);
    FaultyFileSystem files(entries, Fault::kNoThreads, 0, 0);
    std::atomic<bool> stop{false};
    std::vector<std::size_t> reported;
    std::size_t not_final = 0;
    std::size_t on_caller_thread = 0;
    const std::thread::id caller = std::this_thread::get_id();
    PassHooks hooks;
    hooks.stop = &stop;
    hooks.outcome = [&](const Outcomes& outcomes, std::size_t i) {
      if (row.report_throws_at != 0 && i == row.report_throws_at) {
        throw std::runtime_error("report");
      }
      reported.push_back(i);
      not_final += outcomes.Record(i).kind != OutcomeKind::kRenamed;
      on_caller_thread += std::this_thread::get_id() == caller;
    };
    hooks.progress = [&](std::size_t done, std::size_t) {
      if (done == row.stop_after) stop = true;
    };
    PassEnd end;
    std::size_t outcome_count = 0;
    {
      std::optional<NoThreads> no_threads;
      if (!row.threads) no_threads.emplace();
      if (row.by_date) {
        const RenameByDateResult result = RunRenameByDate(entries, T("N"), T("me"), files, hooks);
        end = result.end;
        outcome_count = result.outcomes.size();
      } else {
        const RenamePassResult result = RunRenamePass(entries, controls, T("me"), files, hooks);
        end = result.end;
        outcome_count = result.outcomes.size();
      }
    }
    EXPECT_EQ(WhatWasThrown(end.interrupted), row.report_throws_at ? "report" : "");
    const std::size_t handled = end.handled;
    if (row.report_throws_at != 0) {
      EXPECT_GT(handled, row.report_throws_at);
      if (!row.threads) {
        EXPECT_EQ(handled, row.report_throws_at + 1);
      }
    } else {
      EXPECT_EQ(handled, row.stop_after != 0 ? row.stop_after : entries.size());
    }
    EXPECT_EQ(files.calls, handled);
    EXPECT_EQ(outcome_count, handled);
    const std::size_t expected = row.report_throws_at != 0 ? row.report_throws_at : handled;
    ASSERT_EQ(reported.size(), expected);
    for (std::size_t i = 0; i < expected; ++i) ASSERT_EQ(reported[i], i);
    EXPECT_EQ(not_final, 0u);
    EXPECT_EQ(on_caller_thread, row.threads ? 0u : expected);
  }
}

TEST(FaultTest, RenameByDateStopsWhereTheFaultStrikes) {
  const std::vector<Text> entries = Entries(20, 20);
  for (const Fault fault : {Fault::kRenameThrows, Fault::kProgressThrows}) {
    FaultyFileSystem files(entries, fault, 7, 0);
    const RenameByDateResult result =
        RunRenameByDate(entries, T("N"), T("me"), files, [&](std::size_t done, std::size_t) {
          if (fault == Fault::kProgressThrows && done == 8) throw std::runtime_error("progress");
        });
    EXPECT_EQ(WhatWasThrown(result.end.interrupted),
              fault == Fault::kRenameThrows ? "disk gone" : "progress");
    const std::size_t handled = fault == Fault::kRenameThrows ? 7 : 8;
    ASSERT_EQ(result.outcomes.size(), handled);
    EXPECT_EQ(result.outcomes.back().new_name,
              T(handled < 10 ? "N0" : "N") + T(std::to_string(handled)) + T(".jpg"));
    EXPECT_EQ(result.files, static_cast<int>(handled));
  }
}

TEST(FaultTest, ListOrderWithoutThreadsIsTheSame) {
  std::vector<Text> names;
  for (int i = 0; i < 70000; ++i) names.push_back(T("n" + std::to_string((i * 7919) % 70000)));
  std::vector<Text> with_threads = names;
  internal::SortInListOrder(with_threads);
  {
    NoThreads no_threads;
    internal::SortInListOrder(names);
  }
  EXPECT_EQ(names, with_threads);
}

TEST(FaultTest, WorkerThreadJoinsAndHandsOnWhatTheWorkThrew) {
  for (const bool threads : {true, false}) {
    std::optional<NoThreads> no_threads;
    if (!threads) no_threads.emplace();
    internal::WorkerThread worker([](const std::stop_token&) { throw std::runtime_error("work"); });
    EXPECT_EQ(worker.OnThreadOfItsOwn(), threads);
    EXPECT_THROW(worker.Join(), std::runtime_error);
  }
}

// --- Names no file system takes, files already gone -------------------------

TEST(FaultTest, TooLongNamesAreRefusedWithoutAskingTheDisk) {
  const std::vector<Text> entries = Entries(1500, 1500);
  ControlValues controls;
  controls.LabeledEdit7 = Text(100000, U'x');
  FaultyFileSystem files(entries, Fault::kNoThreads, 0, 0);
  const RenamePassResult pass = RunRenamePass(entries, controls, T("me"), files);
  const RenameByDateResult by_date =
      RunRenameByDate(entries, controls.LabeledEdit7, T("me"), files);
  EXPECT_EQ(files.calls, 0u);
  for (const Outcomes* outcomes : {&pass.outcomes, &by_date.outcomes}) {
    ASSERT_EQ(outcomes->size(), entries.size());
    for (const Outcome& outcome : *outcomes) {
      ASSERT_EQ(outcome.kind, OutcomeKind::kFailed);
      ASSERT_EQ(outcome.system_error, std::errc::filename_too_long);
      // Only the beginning is kept: 255 characters and an ellipsis.
      ASSERT_EQ(outcome.new_name, Text(255, U'x') + U"\u2026");
    }
  }
}

TEST(FaultTest, NameThatMustStayTooLongIsNeverMade) {
  if (!kCanFailAllocations) GTEST_SKIP() << "allocations cannot fail under AddressSanitizer";
  // Each "a" would become 300,000 characters, 60 MB a name; no later step
  // could bring it back under 255 bytes.
  const std::vector<Text> entries = {T(std::string(50, 'a') + ".txt"), T("b.txt")};
  ControlValues controls;
  controls.CoNahradit = T("a");
  controls.CimNahradit = Text(300000, U'x');
  controls.LabeledEdit1 = T("1000");
  FaultyFileSystem files(entries, Fault::kNoThreads, 0, 0);
  RenamePassResult pass;
  {
    LargeAllocationsFail allocations;
    pass = RunRenamePass(entries, controls, T("me"), files);
  }
  EXPECT_FALSE(pass.end.interrupted);
  ASSERT_EQ(pass.outcomes.size(), 2u);
  EXPECT_EQ(pass.outcomes[0].system_error, std::errc::filename_too_long);
  EXPECT_EQ(pass.outcomes[0].new_name, Text(255, U'x') + U"\u2026");
  EXPECT_EQ(pass.outcomes[1].kind, OutcomeKind::kUnchanged);
  EXPECT_EQ(files.calls, 0u);
}

TEST(FaultTest, EntryOfAFileAlreadyRenamedAwayFails) {
  // One file listed under two patterns of the mask.
  const std::vector<Text> twice = {T("a.jpg"), T("a.jpg"), T("b.jpg")};
  ControlValues upper;
  upper.RadioGroup1 = 2;
  FaultyFileSystem files(twice, Fault::kNoThreads, 0, 0);
  const RenamePassResult pass = RunRenamePass(twice, upper, T("me"), files);
  ASSERT_EQ(pass.outcomes.size(), 3u);
  EXPECT_EQ(pass.outcomes[0].kind, OutcomeKind::kRenamed);
  EXPECT_EQ(pass.outcomes[1].kind, OutcomeKind::kFailed);
  EXPECT_EQ(pass.outcomes[1].refusal, Refusal::kSourceMissing);
  EXPECT_EQ(pass.outcomes[2].kind, OutcomeKind::kRenamed);
  EXPECT_EQ(files.calls, 2u);

  // By date: the second entry's number is the name the file had, which once
  // looked "unchanged".
  const std::vector<Text> numbered = {T("N2.jpg"), T("N2.jpg")};
  FaultyFileSystem dated(numbered, Fault::kNoThreads, 0, 0);
  const RenameByDateResult by_date = RunRenameByDate(numbered, T("N"), T("me"), dated);
  ASSERT_EQ(by_date.outcomes.size(), 2u);
  EXPECT_EQ(by_date.outcomes[0].new_name, T("N1.jpg"));
  EXPECT_EQ(by_date.outcomes[0].kind, OutcomeKind::kRenamed);
  EXPECT_EQ(by_date.outcomes[1].kind, OutcomeKind::kFailed);
  EXPECT_EQ(by_date.outcomes[1].refusal, Refusal::kSourceMissing);
  EXPECT_EQ(dated.calls, 1u);
  EXPECT_EQ(by_date.files, 1);
  EXPECT_EQ(by_date.files_kept, 0);
}

#ifndef _WIN32
class HardLinkTest : public testing::TempDirTest {};

TEST_F(HardLinkTest, TwoNamesOfOneFileStayAndTheRenameFails) {
  MakeFile(T("a"));
  std::filesystem::create_hard_link(Path(T("a")), Path(T("A")));
  const std::vector<Text> entries = {T("A"), T("a")};
  ControlValues upper;
  upper.RadioGroup1 = 2;
  std::unique_ptr<SimulatedFileSystem> simulated;
  ASSERT_FALSE(SimulatedFileSystem::FromCurrentDirectory(simulated));
  DiskFileSystem disk;
  for (FileSystem* files :
       {static_cast<FileSystem*>(simulated.get()), static_cast<FileSystem*>(&disk)}) {
    ControlValues controls = upper;
    const RenamePassResult pass = RunRenamePass(entries, controls, T("me"), *files);
    ASSERT_EQ(pass.outcomes.size(), 2u);
    EXPECT_EQ(pass.outcomes[0].kind, OutcomeKind::kUnchanged);
    EXPECT_EQ(pass.outcomes[1].kind, OutcomeKind::kFailed);
    EXPECT_EQ(pass.outcomes[1].refusal, Refusal::kTargetExists);
  }
  EXPECT_EQ(Names(), (std::vector<Text>{T("A"), T("a")}));
}
#endif

}  // namespace
}  // namespace tramsel
