// SPDX-License-Identifier: GPL-3.0-or-later
// The runner of one command: a pass, a rename by date or an undo, dry or
// real, journaled or not, on a real directory with a journal folder of the
// test's own.
#include "rename/command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rename/file_list.h"
#include "rename/journal.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

namespace fs = std::filesystem;

class CommandTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (const char* name : {"a_1.txt", "b_2.txt", "c_3.txt"}) MakeFile(T(name));
    SetLastWrite(T("a_1.txt"), 1'000'000'300);
    SetLastWrite(T("b_2.txt"), 1'000'000'100);
    SetLastWrite(T("c_3.txt"), 1'000'000'200);
  }

  // The command over the directory as it is now, the list read first.
  CommandReport Run(const CommandRequest& request, const CommandHooks& hooks = {}) {
    FileList list;
    EXPECT_EQ(list.Create(), ReadResult::kRead);
    DiskFileSystem disk;
    return RunCommand(list, request, disk, hooks);
  }

  static CommandRequest Pass(bool dry_run = false, bool journaled = true) {
    CommandRequest request;
    request.controls.CoNahradit = T("_");
    request.controls.CimNahradit = T("-");
    request.dry_run = dry_run;
    request.journaled = journaled;
    return request;
  }
  static CommandRequest Undo(const std::string& id = {}, bool dry_run = false) {
    CommandRequest request;
    request.kind = CommandKind::kUndo;
    request.undo_id = id;
    request.dry_run = dry_run;
    return request;
  }

  std::size_t JournalFiles() const {
    if (!fs::exists(JournalFolderPath())) return 0;
    std::size_t count = 0;
    for (const auto& item : fs::directory_iterator(JournalFolderPath()))
      count += item.is_regular_file();
    return count;
  }

  FolderHistory History() {
    FileList list;
    return ReadFolderHistory(list);
  }

  const std::vector<Text> kBefore = {T("a_1.txt"), T("b_2.txt"), T("c_3.txt")};
  const std::vector<Text> kPassed = {T("a-1.txt"), T("b-2.txt"), T("c-3.txt")};
};

// Each kind of command, dry or real, journaled or not: what it renamed, what
// it recorded, and what the report says about it.
TEST_F(CommandTest, EachCommandRenamesAndRecordsAsAsked) {
  struct Case {
    const char* label;
    CommandKind kind;
    bool dry_run;
    bool journaled;
    bool pass_first;  // a journaled pass runs before (for the undo)
    std::vector<Text> after;
    std::size_t journals_after;  // journal files in the folder afterwards
    OutcomeKind each;            // a dry run renames in its simulated copy
  };
  const std::vector<Case> cases = {
      {"pass_real_journaled", CommandKind::kRenamePass, false, true, false, kPassed, 1,
       OutcomeKind::kRenamed},
      {"pass_real_unjournaled", CommandKind::kRenamePass, false, false, false, kPassed, 0,
       OutcomeKind::kRenamed},
      {"pass_dry", CommandKind::kRenamePass, true, true, false, kBefore, 0, OutcomeKind::kRenamed},
      {"by_date_real_journaled",
       CommandKind::kRenameByDate,
       false,
       true,
       false,
       {T("Name1.txt"), T("Name2.txt"), T("Name3.txt")},
       1,
       OutcomeKind::kRenamed},
      {"by_date_dry", CommandKind::kRenameByDate, true, true, false, kBefore, 0,
       OutcomeKind::kRenamed},
      {"undo_real_journaled", CommandKind::kUndo, false, true, true, kBefore, 2,
       OutcomeKind::kRenamed},
      {"undo_real_unjournaled", CommandKind::kUndo, false, false, true, kBefore, 1,
       OutcomeKind::kRenamed},
      {"undo_dry", CommandKind::kUndo, true, true, true, kPassed, 1, OutcomeKind::kRenamed},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    for (const Text& name : Names()) fs::remove(Path(name));
    fs::remove_all(JournalFolderPath());
    for (const Text& name : kBefore) MakeFile(name);
    SetLastWrite(T("a_1.txt"), 1'000'000'300);
    SetLastWrite(T("b_2.txt"), 1'000'000'100);
    SetLastWrite(T("c_3.txt"), 1'000'000'200);
    if (row.pass_first) {
      ASSERT_TRUE(Run(Pass()).ran);
    }

    CommandRequest request = Pass(row.dry_run, row.journaled);
    request.kind = row.kind;
    request.NameS = T("Name");
    const CommandReport report = Run(request);
    ASSERT_TRUE(report.ran) << static_cast<int>(report.blocked.problem);
    EXPECT_EQ(report.blocked.problem, CommandProblem::kNone);
    EXPECT_EQ(Names(), row.after);
    EXPECT_EQ(JournalFiles(), row.journals_after);
    ASSERT_EQ(report.outcomes.size(), 3u);
    for (std::size_t i = 0; i < report.outcomes.size(); ++i) {
      EXPECT_EQ(report.outcomes.Record(i).kind, row.each) << i;
    }
    EXPECT_EQ(report.total, 3u);
    EXPECT_FALSE(report.end.stopped);
    const bool journaled = row.journaled && !row.dry_run;
    EXPECT_EQ(report.journal_opened, journaled);
    EXPECT_EQ(report.journal_records, journaled ? 3u : 0u);
    EXPECT_FALSE(report.finish_error);
    EXPECT_FALSE(report.mark_error);
    if (row.kind == CommandKind::kUndo) {
      // The undone pass shows as taken back, unless nothing was renamed.
      const FolderHistory history = History();
      const JournalEntry* pass = nullptr;
      for (const JournalEntry* entry : history.entries) {
        if (entry->header.id == report.pass.header.id) pass = entry;
      }
      ASSERT_NE(pass, nullptr);
      EXPECT_EQ(pass->header.command, JournalCommand::kRenamePass);
      EXPECT_EQ(pass->undone, !row.dry_run);
    }
  }
}

// A series pass is reset once: the journal's header holds the controls the
// walk read, and the report hands them back for the window's fields.
TEST_F(CommandTest, SeriesResetReachesTheJournalAndTheReport) {
  CommandRequest request = Pass();
  request.controls.ZapisRadu = T("s");
  request.controls.LabeledEdit3 = T("jpg");
  const CommandReport report = Run(request);
  ASSERT_TRUE(report.ran);
  EXPECT_TRUE(report.series_reset);
  EXPECT_EQ(report.controls.CoNahradit, Text());
  EXPECT_EQ(report.controls.ZapisRadu, T("s"));
  const FolderHistory history = History();
  ASSERT_EQ(history.entries.size(), 1u);
  EXPECT_EQ(history.entries[0]->header.controls.CoNahradit, Text());
  EXPECT_EQ(history.entries[0]->header.controls.CimNahradit, Text());
  EXPECT_EQ(history.entries[0]->header.controls.ZapisRadu, T("s"));
  EXPECT_EQ(history.entries[0]->tally.renamed, 3u);
}

// The hooks: the warning is known before the walk, which runs where the
// caller says.
TEST_F(CommandTest, HooksSeeTheWarningAndCarryOutTheWalk) {
  CommandRequest request = Pass();
  request.controls.CoPredFrontBack = T("?");
  int started = 0;
  int carried = 0;
  bool warned = false;
  CommandHooks hooks;
  hooks.starting = [&](const CommandReport& so_far) {
    ++started;
    warned = so_far.warning;
    EXPECT_TRUE(so_far.outcomes.empty());
  };
  hooks.carry_out = [&](const std::function<void()>& work) {
    ++carried;
    work();
  };
  const CommandReport report = Run(request, hooks);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(carried, 1);
  EXPECT_TRUE(warned);
  EXPECT_TRUE(report.warning);
  EXPECT_EQ(Names(), kPassed);
}

// A journal folder that cannot be made: nothing is renamed, and the report
// names the folder; a caller that goes on without a journal renames.
TEST_F(CommandTest, UnusableJournalFolderRenamesNothingUnlessTheCallerGoesOn) {
  fs::remove_all(state_);
  std::ofstream(state_) << "a file where the state folder would be";
  for (const bool go_on : {false, true}) {
    SCOPED_TRACE(go_on);
    int asked = 0;
    CommandHooks hooks;
    hooks.without_journal = [&](const CommandReport& so_far) {
      ++asked;
      EXPECT_EQ(so_far.blocked.problem, CommandProblem::kJournalFolder);
      EXPECT_TRUE(so_far.blocked.JournalOpening());
      return go_on;
    };
    const CommandReport report = Run(Pass(), hooks);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(report.ran, go_on);
    EXPECT_FALSE(report.journal_opened);
    if (go_on) {
      EXPECT_EQ(report.blocked.problem, CommandProblem::kNone);
      EXPECT_EQ(Names(), kPassed);
    } else {
      EXPECT_EQ(report.blocked.problem, CommandProblem::kJournalFolder);
      EXPECT_NE(ToUtf8(report.blocked.path).find(state_.string()), std::string::npos)
          << ToUtf8(report.blocked.path);
      EXPECT_TRUE(report.blocked.code);
      EXPECT_EQ(Names(), kBefore);
    }
  }
}

// An undo that finds no pass to take back, or one that is not asked for,
// renames nothing and says why.
TEST_F(CommandTest, UndoWithoutItsPassSaysWhy) {
  CommandReport nothing = Run(Undo());
  EXPECT_FALSE(nothing.ran);
  EXPECT_EQ(nothing.blocked.problem, CommandProblem::kNoPass);
  EXPECT_EQ(nothing.blocked.choice, UndoChoice::kNothing);

  ASSERT_TRUE(Run(Pass()).ran);
  const CommandReport unknown = Run(Undo("ffffffff"));
  EXPECT_FALSE(unknown.ran);
  EXPECT_EQ(unknown.blocked.choice, UndoChoice::kUnknownId);
  EXPECT_EQ(unknown.blocked.id, "ffffffff");

  // Answered no: the question saw the pass and what its undo would do.
  CommandRequest asked = Undo();
  asked.foresee_undo = true;
  CommandHooks hooks;
  std::size_t foreseen = 0;
  hooks.confirm_undo = [&](const UndoForesight& foresight) {
    EXPECT_NE(foresight.outcomes, nullptr);
    if (foresight.outcomes == nullptr) return false;
    for (std::size_t i = 0; i < foresight.outcomes->size(); ++i) {
      foreseen += foresight.outcomes->Record(i).kind == OutcomeKind::kRenamed;
    }
    return false;
  };
  const CommandReport cancelled = Run(asked, hooks);
  EXPECT_FALSE(cancelled.ran);
  EXPECT_EQ(cancelled.blocked.problem, CommandProblem::kCancelled);
  EXPECT_EQ(foreseen, 3u);
  EXPECT_EQ(Names(), kPassed);

  const CommandReport undone = Run(Undo());
  ASSERT_TRUE(undone.ran);
  EXPECT_EQ(Names(), kBefore);
  const CommandReport again = Run(Undo(undone.pass.header.id));
  EXPECT_EQ(again.blocked.choice, UndoChoice::kAlreadyUndone);
}

// A history of a directory that cannot be entered, and of one with a
// pass.
TEST_F(CommandTest, FolderHistoryListsThePassesThatRenamed) {
  EXPECT_TRUE(History().entries.empty());
  ASSERT_TRUE(Run(Pass()).ran);
  CommandRequest unchanged;  // no edit: nothing renamed, nothing listed
  ASSERT_TRUE(Run(unchanged).ran);
  const FolderHistory history = History();
  EXPECT_EQ(history.blocked.problem, CommandProblem::kNone);
  ASSERT_EQ(history.entries.size(), 1u);
  EXPECT_EQ(history.entries[0]->tally.renamed, 3u);

  FileList gone(FromUtf8((dir_ / "missing").string()));
  const FolderHistory missing = ReadFolderHistory(gone);
  EXPECT_EQ(missing.blocked.problem, CommandProblem::kDirectory);
  EXPECT_TRUE(missing.blocked.code);
  EXPECT_TRUE(missing.entries.empty());
}

// The details of a listed pass: each rename it recorded, old and new name;
// a journal gone since the listing is reported, never read.
TEST_F(CommandTest, PassDetailsReadTheListedPassOrSayWhyNot) {
  ASSERT_TRUE(Run(Pass()).ran);
  const FolderHistory history = History();
  ASSERT_EQ(history.entries.size(), 1u);

  Journal journal;
  JournalProblem problem;
  ASSERT_EQ(ReadPassDetails(*history.entries[0], journal, problem), JournalDefect::kNone);
  ASSERT_EQ(journal.RecordCount(), kBefore.size());
  for (std::size_t i = 0; i < kBefore.size(); ++i) {
    EXPECT_EQ(journal.RecordAt(i).old_name, kBefore[i]);
    EXPECT_EQ(journal.RecordAt(i).new_name, kPassed[i]);
  }

  fs::remove(ToUtf8(history.entries[0]->path));
  Journal gone;
  EXPECT_EQ(ReadPassDetails(*history.entries[0], gone, problem), JournalDefect::kUnreadable);
  EXPECT_EQ(problem.path, history.entries[0]->path);
}

}  // namespace
}  // namespace tramsel
