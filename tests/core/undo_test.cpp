// SPDX-License-Identifier: GPL-3.0-or-later
// Passes with their journal, then undone, on real files: every file carries
// its own content, so the test can tell where each one went.
#include "rename/undo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "internal/command_steps.h"
#include "internal/journal_records.h"
#include "internal/journal_shelf.h"
#include "internal/journal_store.h"
#include "internal/journal_writer.h"
#include "internal/platform.h"
#include "rename/file_list.h"
#include "rename/rename_by_date.h"
#include "rename/rename_pass.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

namespace fs = std::filesystem;

class UndoTest : public testing::TempDirTest {
 protected:
  // Name -> content of every file in the directory.
  std::map<Text, std::string> Contents() const {
    std::map<Text, std::string> contents;
    for (const Text& name : Names()) contents[name] = ReadFile(name);
    return contents;
  }

  // A journaled pass over the whole directory; the journal's path.
  Text Pass(ControlValues controls, std::size_t stop_after = 0) {
    FileList list;
    EXPECT_EQ(list.Create(), ReadResult::kRead);
    std::unique_ptr<internal::JournalWriter> writer;
    EXPECT_TRUE(internal::JournalWriter::Open(Header(list), writer).ok());
    PassHooks hooks;
    hooks.identities = &list.Identities();
    hooks.journal = writer.get();
    std::atomic<bool> stopping{false};
    if (stop_after > 0) {
      hooks.stop = &stopping;
      hooks.progress = [&](std::size_t done, std::size_t) {
        if (done == stop_after) stopping = true;
      };
    }
    DiskFileSystem disk;
    const RenamePassResult result =
        RunRenamePass(list.Entries(), controls, T("tramsel"), disk, hooks);
    if (stop_after > 0) {
      EXPECT_TRUE(result.end.stopped);
      EXPECT_EQ(result.outcomes.size(), stop_after);
    }
    PassTally tally{result.end.handled, list.Entries().size(), 0, 0, result.end.stopped};
    for (const Outcome& outcome : result.outcomes) {
      tally.renamed += outcome.kind == OutcomeKind::kRenamed;
      tally.failed += outcome.kind == OutcomeKind::kFailed;
    }
    EXPECT_FALSE(writer->Finish(tally));
    return writer->Path();
  }

  // A journal for a rename by date of `list` into `writer`, and hooks that
  // write to it.
  PassHooks ByDateHooks(const FileList& list,
                        std::unique_ptr<internal::JournalWriter>& writer) const {
    JournalHeader header = Header(list);
    header.command = JournalCommand::kRenameByDate;
    header.NameS = T("Name");
    EXPECT_TRUE(internal::JournalWriter::Open(header, writer).ok());
    PassHooks hooks;
    hooks.identities = &list.Identities();
    hooks.journal = writer.get();
    return hooks;
  }

  JournalHeader Header(const FileList& list) const {
    JournalHeader header;
    header.directory = list.Directory();
    EXPECT_FALSE(internal::CurrentDirectoryIdentity(header.directory_identity));
    return header;
  }

  UndoResult Undo(const Text& journal_path, FileSystem& files) {
    Journal journal;
    JournalProblem problem;
    // The journal is read back from the disk, so the undo knows only what the writer really stored
    // there.
    EXPECT_EQ(Journal::Read(journal_path, journal, problem), JournalDefect::kNone);
    return RunUndo(journal, files);
  }
  UndoResult Undo(const Text& journal_path) {
    DiskFileSystem disk;
    return Undo(journal_path, disk);
  }
};

TEST_F(UndoTest, ChainsAndRotationsComeBack) {
  struct Case {
    const char* label;
    std::vector<const char*> files;
    ControlValues controls;
  };
  ControlValues series;
  series.ZapisRadu = T("track");
  ControlValues numbered = series;  // b.wav keeps its name: track2.mp3 is taken
  numbered.LabeledEdit3 = T("mp3");
  ControlValues title;
  title.CoNahradit = T("_");
  title.CimNahradit = T(" ");
  title.RadioGroup1 = 3;
  const std::vector<Case> cases = {
      {"series_over_existing_numbers", {"track1", "track3", "x", "y"}, series},
      {"series_with_a_refusal", {"b.wav", "track2.mp3", "a.wav"}, numbered},
      {"two_onto_one_name", {"a_b.txt", "a b.txt", "A_B.TXT"}, title},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    for (const Text& name : Names()) fs::remove(Path(name));
    for (const char* name : row.files) MakeFile(T(name));
    const std::map<Text, std::string> before = Contents();
    const Text journal = Pass(row.controls);
    ASSERT_NE(Contents(), before);
    const UndoResult undone = Undo(journal);
    EXPECT_EQ(Contents(), before);
    EXPECT_FALSE(undone.end.stopped);
    for (const Outcome& outcome : undone.outcomes) {
      EXPECT_TRUE(outcome.kind == OutcomeKind::kRenamed || outcome.kind == OutcomeKind::kSkipped)
          << ToUtf8(outcome.old_name);
    }
  }
}

#ifdef _WIN32
// A case-only rename that takes two steps and is killed between them leaves
// its file under the temporary name: the undo takes it back from there to
// the name it had before the pass, and leaves a stranger of that pattern.
TEST_F(UndoTest, CaseChangeKilledBetweenItsStepsComesBack) {
  MakeFile(T("readme"), "the file");
  MakeFile(T("notes"), "notes");
  MakeFile(T("~tramsel-1-0.tmp"), "a stranger");
  ControlValues upper;
  upper.RadioGroup1 = 2;
  const Text journal = Pass(upper);
  ASSERT_EQ(Names(), (std::vector<Text>{T("NOTES"), T("README"), T("~TRAMSEL-1-0.TMP")}));
  // What a kill after the first step of README's rename leaves.
  ASSERT_TRUE(internal::RenameNoReplace(T("README"), T("~tramsel-4242-7.tmp")).ok());
  const UndoResult undone = Undo(journal);
  EXPECT_EQ(Names(), (std::vector<Text>{T("notes"), T("readme"), T("~tramsel-1-0.tmp")}));
  EXPECT_EQ(ReadFile(T("readme")), "the file");
  EXPECT_EQ(ReadFile(T("~tramsel-1-0.tmp")), "a stranger");
  for (const Outcome& outcome : undone.outcomes) {
    EXPECT_EQ(outcome.kind, OutcomeKind::kRenamed) << ToUtf8(outcome.old_name);
  }
}
#endif

// A fault in the middle of an undo (memory running out) ends it there; what
// it took back so far is handed back, as a pass does.
TEST_F(UndoTest, FaultEndsTheUndoWithWhatItDid) {
  class FailingDisk final : public FileSystem {
   public:
    std::error_code Identity(const Text& name, FileIdentity& identity) override {
      return disk_.Identity(name, identity);
    }
    RenameResult RenameNative(NativeView old_name, NativeView new_name) override {
      if (calls_++ == 3) throw std::bad_alloc();
      return disk_.RenameNative(old_name, new_name);
    }
    std::int32_t LastWriteNative(NativeView name) override { return disk_.LastWriteNative(name); }
    void LastWritesNative(const NativeNames& names, const std::vector<std::uint32_t>& which,
                          std::vector<std::int32_t>& dates) override {
      disk_.LastWritesNative(names, which, dates);
    }

   private:
    DiskFileSystem disk_;
    std::size_t calls_ = 0;
  };
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) MakeFile(T(name));
  ControlValues controls;
  controls.LabeledEdit7 = T("X");
  const Text journal = Pass(controls);
  FailingDisk failing;
  const UndoResult undone = Undo(journal, failing);
  ASSERT_TRUE(undone.end.interrupted);
  EXPECT_THROW(std::rethrow_exception(undone.end.interrupted), std::bad_alloc);
  // From the last rename back: f, e and d came home before the fault.
  ASSERT_EQ(undone.outcomes.size(), 3u);
  for (const Outcome& outcome : undone.outcomes) EXPECT_EQ(outcome.kind, OutcomeKind::kRenamed);
  EXPECT_EQ(Names(), std::vector<Text>({T("Xa"), T("Xb"), T("Xc"), T("d"), T("e"), T("f")}));
  EXPECT_TRUE(internal::UndoTally(undone).stopped);
}

TEST_F(UndoTest, RenameByDateComesBack) {
  for (const char* name : {"c.jpg", "a.jpg", "Name2.jpg", "b.txt"}) MakeFile(T(name));
  SetLastWrite(T("c.jpg"), 1200000000);
  SetLastWrite(T("a.jpg"), 1300000000);
  SetLastWrite(T("Name2.jpg"), 1100000000);
  SetLastWrite(T("b.txt"), 1000000000);
  const std::map<Text, std::string> before = Contents();
  FileList list;
  ASSERT_EQ(list.Create(), ReadResult::kRead);
  std::unique_ptr<internal::JournalWriter> writer;
  PassHooks hooks = ByDateHooks(list, writer);
  ASSERT_NE(writer, nullptr);
  DiskFileSystem disk;
  RunRenameByDate(list.Entries(), T("Name"), T("tramsel"), disk, hooks);
  ASSERT_FALSE(writer->Finish({4, 4, 3, 1, false}));
  ASSERT_NE(Contents(), before);
  Undo(writer->Path());
  EXPECT_EQ(Contents(), before);
}

// A photo pass moves a sidecar that the mask does not list: the journal
// holds it too, with its identity.
TEST_F(UndoTest, PhotoPassComesBack) {
  for (const char* name : {"IMG_1.CR2", "img_1.jpg", "IMG_1.CR2.xmp", "b.jpg"}) MakeFile(T(name));
  SetLastWrite(T("IMG_1.CR2"), 1300000000);
  SetLastWrite(T("img_1.jpg"), 1300000000);
  SetLastWrite(T("b.jpg"), 1200000000);
  const std::map<Text, std::string> before = Contents();
  FileList list;
  ASSERT_EQ(list.Create(), ReadResult::kRead);
  ASSERT_EQ(list.SetMask(T("*.jpg;*.CR2")), ReadResult::kRead);
  std::unique_ptr<internal::JournalWriter> writer;
  PassHooks hooks = ByDateHooks(list, writer);
  ASSERT_NE(writer, nullptr);
  DiskFileSystem disk;
  const RenameByDateResult result = RunRenameByDate(list.Entries(), T("Name"), T("tramsel"), disk,
                                                    hooks, PhotoMode{true, &list.OtherNames()});
  ASSERT_EQ(result.outcomes.size(), 4u);
  EXPECT_EQ(result.failed, 0);
  ASSERT_FALSE(writer->Finish({3, 3, 4, 0, false}));
  EXPECT_EQ(Names(), std::vector<Text>(
                         {T("Name1.jpg"), T("Name2.CR2"), T("Name2.CR2.xmp"), T("Name2.jpg")}));
  Undo(writer->Path());
  EXPECT_EQ(Contents(), before);
}

// A shot whose files lie in two blocks of the journal, and a stop asked for
// right after its first file: its second file is renamed with it, so it is
// handled and journaled too, and the undo takes all back.
TEST_F(UndoTest, PhotoShotAcrossJournalBlocksIsFinishedAndComesBack) {
  for (int i = 0; i < 1023; ++i) {
    const Text name = T("f" + std::to_string(i) + ".jpg");
    MakeFile(name);
    SetLastWrite(name, 1200000000 + i);
  }
  for (const char* name : {"IMG_1.CR2", "img_1.jpg", "z.jpg"}) {
    MakeFile(T(name));
    SetLastWrite(T(name), name[0] == 'z' ? 1400000000 : 1300000000);
  }
  const std::map<Text, std::string> before = Contents();
  FileList list;
  ASSERT_EQ(list.Create(), ReadResult::kRead);
  std::unique_ptr<internal::JournalWriter> writer;
  PassHooks hooks = ByDateHooks(list, writer);
  ASSERT_NE(writer, nullptr);
  std::atomic<bool> stopping{false};
  hooks.stop = &stopping;
  hooks.progress = [&](std::size_t done, std::size_t) { stopping = stopping || done == 1024; };
  DiskFileSystem disk;
  const RenameByDateResult result = RunRenameByDate(list.Entries(), T("Name"), T("tramsel"), disk,
                                                    hooks, PhotoMode{true, &list.OtherNames()});
  EXPECT_TRUE(result.end.stopped);
  ASSERT_EQ(result.end.handled, 1025u);
  EXPECT_EQ(result.failed, 0);
  ASSERT_FALSE(writer->Finish({1025, 1026, 1025, 0, true}));
  EXPECT_TRUE(fs::exists(Path(T("Name1024.CR2"))));
  EXPECT_TRUE(fs::exists(Path(T("Name1024.jpg"))));
  Undo(writer->Path());
  EXPECT_EQ(Contents(), before);
}

TEST_F(UndoTest, StoppedPassIsTakenBackWhereverItStopped) {
  std::vector<std::string> names;
  for (int i = 0; i < 2100; ++i) names.push_back("f" + std::to_string(i));
  // Renames are recorded in blocks of 1024, so the 2100 files make two full blocks and one of 52.
  // The stops fall on the first file, around the edge of the first block, and one file short of
  // the end.
  for (const std::size_t stop_after : {1u, 1023u, 1024u, 1025u, 2099u}) {
    SCOPED_TRACE(stop_after);
    for (const Text& name : Names()) fs::remove(Path(name));
    for (const std::string& name : names) MakeFile(T(name));
    const std::map<Text, std::string> before = Contents();
    ControlValues controls;
    controls.LabeledEdit7 = T("x_");
    // After a stop the journal can list more renames than were made: stopping after 1 leaves a
    // recorded block of 1024 with 1023 still to do. The undo has to pass over those.
    const Text journal = Pass(controls, stop_after);
    std::size_t moved = 0;
    for (const Text& name : Names()) moved += name.starts_with(U"x_");
    EXPECT_EQ(moved, stop_after);
    Undo(journal);
    EXPECT_EQ(Contents(), before);
  }
}

// A name too long for any file system, or one that leads out of the
// directory, is refused with no record: a stopped pass has asked for no
// more records than it reached.
TEST_F(UndoTest, StoppedPassAskedOnlyTheRecordsItReached) {
  struct Case {
    const char* label;
    const char* replaced;
    Text with;
  };
  const std::vector<Case> cases = {
      {"name_too_long", "x", Text(300, U'y')},
      {"name_out_of_the_directory", "a_x", T("..")},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    for (const Text& name : Names()) fs::remove(Path(name));
    for (const char* name : {"a_x", "b", "c"}) MakeFile(T(name));
    FileList list;
    ASSERT_EQ(list.Create(), ReadResult::kRead);
    std::unique_ptr<internal::JournalWriter> writer;
    ASSERT_TRUE(internal::JournalWriter::Open(Header(list), writer).ok());
    ControlValues controls;
    controls.CoNahradit = T(row.replaced);
    controls.CimNahradit = row.with;
    controls.RadioGroup1 = 2;  // upper case
    std::atomic<bool> stopping{false};
    PassHooks hooks;
    hooks.identities = &list.Identities();
    hooks.journal = writer.get();
    hooks.stop = &stopping;
    hooks.progress = [&](std::size_t done, std::size_t) { stopping = done == 2; };
    DiskFileSystem disk;
    const RenamePassResult pass =
        RunRenamePass(list.Entries(), controls, T("tramsel"), disk, hooks);
    ASSERT_EQ(pass.outcomes.size(), 2u);  // a_x refused, b renamed, c never asked
    EXPECT_EQ(pass.outcomes[0].kind, OutcomeKind::kFailed);
    ASSERT_FALSE(writer->Finish(internal::TallyOf(pass.outcomes, list.Entries().size(), pass.end),
                                internal::FailedOutcomes(pass.outcomes)));
    fs::remove(Path(T("c")));

    Journal journal;
    JournalProblem problem;
    ASSERT_EQ(Journal::Read(writer->Path(), journal, problem), JournalDefect::kNone);
    EXPECT_EQ(journal.RecordCount(), 2u);
    EXPECT_EQ(journal.Entry().Asked(), 1u);
    const UndoResult undone = RunUndo(journal, disk);
    ASSERT_EQ(undone.outcomes.size(), 1u);
    EXPECT_EQ(undone.outcomes[0].old_name, T("B"));
    EXPECT_EQ(undone.outcomes[0].kind, OutcomeKind::kRenamed);
    JournalShelf shelf;
    ASSERT_FALSE(internal::ReadJournalFolder(shelf));
    ASSERT_FALSE(internal::MarkTakenBack(shelf, journal, undone, ""));
    ASSERT_FALSE(internal::ReadJournalFolder(shelf));
    ASSERT_FALSE(shelf.entries.empty());
    EXPECT_EQ(shelf.entries[0].Asked(), 1u);  // newest first
    EXPECT_TRUE(shelf.entries[0].undone);
    EXPECT_EQ(Names(), (std::vector<Text>{T("a_x"), T("b")}));
  }
}

TEST_F(UndoTest, LeavesAloneWhatIsNotItsOwnAndSaysWhy) {
  for (const char* name : {"a", "b", "c", "d", "e", "Xe"}) MakeFile(T(name));
  ControlValues controls;
  controls.LabeledEdit7 = T("X");
  // e keeps its name (Xe is taken when its turn comes), Xe becomes XXe.
  const Text journal = Pass(controls);
  // Afterwards: Xa replaced by another file, Xb renamed away, the old name
  // of Xc taken by a new file.
  // (Made before the old one goes, so that it cannot get its number.)
  MakeFile(T("other"), "another file");
  // The move replaces Xa, so the name the pass gave now belongs to a different file, which the
  // undo must not touch.
  fs::rename(Path(T("other")), Path(T("Xa")));
  fs::rename(Path(T("Xb")), Path(T("elsewhere")));
  MakeFile(T("c"), "new c");

  // A dry run predicts it and changes nothing.
  std::unique_ptr<SimulatedFileSystem> simulated;
  // The simulation is taken after the disturbances and before the real undo, so both start from
  // the same directory.
  ASSERT_FALSE(SimulatedFileSystem::FromCurrentDirectory(simulated));
  const std::map<Text, std::string> before_undo = Contents();
  const UndoResult predicted = Undo(journal, *simulated);
  EXPECT_EQ(Contents(), before_undo);
  const UndoResult undone = Undo(journal);

  struct Expected {
    const char* name_now;
    OutcomeKind kind;
    Refusal refusal;
  };
  // From the pass's last rename back to its first.
  const std::vector<Expected> expected = {
      {"XXe", OutcomeKind::kRenamed, Refusal::kNone},
      {"Xe", OutcomeKind::kSkipped, Refusal::kNotRenamed},
      {"Xd", OutcomeKind::kRenamed, Refusal::kNone},
      {"Xc", OutcomeKind::kFailed, Refusal::kTargetExists},
      {"Xb", OutcomeKind::kFailed, Refusal::kSourceMissing},
      {"Xa", OutcomeKind::kFailed, Refusal::kNotTheSameFile},
  };
  // One table serves both results, so the dry run has to foresee the real undo down to the reason
  // for each refusal.
  for (const UndoResult* result : {&predicted, &undone}) {
    ASSERT_EQ(result->outcomes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(expected[i].name_now);
      EXPECT_EQ(result->outcomes[i].old_name, T(expected[i].name_now));
      EXPECT_EQ(result->outcomes[i].kind, expected[i].kind);
      EXPECT_EQ(result->outcomes[i].refusal, expected[i].refusal);
    }
  }
  // A refused rename leaves both files as they were: Xc keeps the content of c because the new c
  // holds its old name.
  EXPECT_EQ(ReadFile(T("Xa")), "another file");
  EXPECT_EQ(ReadFile(T("elsewhere")), "content of b");
  EXPECT_EQ(ReadFile(T("c")), "new c");
  EXPECT_EQ(ReadFile(T("Xc")), "content of c");
  EXPECT_EQ(ReadFile(T("d")), "content of d");
  EXPECT_EQ(ReadFile(T("e")), "content of e");
  EXPECT_EQ(ReadFile(T("Xe")), "content of Xe");
}

// The crash rule: a block is written before any of its renames is asked.
TEST_F(UndoTest, EachBlockIsRecordedBeforeItsRenamesAndAFailedOneStopsThePass) {
  class CheckingJournal final : public internal::JournalWriter {
   public:
    bool Record(const std::vector<internal::PlannedRename>& block) override {
      for (const internal::PlannedRename& planned : block) {
        if (!fs::exists(ToUtf8(FromNative(planned.old_name)))) ++renamed_before_recorded;
      }
      ++blocks;
      recorded += block.size();
      return blocks < 2;
    }
    int blocks = 0;
    std::size_t recorded = 0;
    std::size_t renamed_before_recorded = 0;
  };
  for (int i = 0; i < 3000; ++i) MakeFile(T("f" + std::to_string(i)));
  FileList list;
  ASSERT_EQ(list.Create(), ReadResult::kRead);
  CheckingJournal journal;
  PassHooks hooks;
  hooks.journal = &journal;
  ControlValues controls;
  controls.LabeledEdit7 = T("x");
  DiskFileSystem disk;
  const RenamePassResult result =
      RunRenamePass(list.Entries(), controls, T("tramsel"), disk, hooks);
  EXPECT_EQ(journal.renamed_before_recorded, 0u);
  EXPECT_EQ(journal.blocks, 2);
  EXPECT_EQ(journal.recorded, 2048u);
  EXPECT_TRUE(result.end.journal_failed);
  EXPECT_EQ(result.end.handled, 1024u);
  std::size_t moved = 0;
  for (const Text& name : Names()) moved += name.starts_with(U"x");
  EXPECT_EQ(moved, 1024u);
}

TEST(ChoosePassToUndo, NewestNotUndoneAndUndosLeftOut) {
  std::vector<JournalEntry> shelf(4);
  shelf[0].header.id = "aaaa0000";  // newest: an undo of the next
  shelf[0].header.command = JournalCommand::kUndo;
  shelf[0].planned = 1;
  shelf[1].header.id = "bbbb0000";
  shelf[1].planned = 1;
  shelf[1].undone = true;
  shelf[2].header.id = "bbbb1111";  // killed before its first block
  shelf[3].header.id = "cccc0000";
  shelf[3].planned = 1;
  std::vector<const JournalEntry*> entries;
  for (const JournalEntry& entry : shelf) entries.push_back(&entry);
  UndoChoice choice;
  EXPECT_EQ(internal::ChoosePassToUndo(entries, "", choice), &shelf[3]);
  EXPECT_EQ(choice, UndoChoice::kFound);
  EXPECT_EQ(internal::ChoosePassToUndo(entries, "aa", choice), &shelf[0]);
  EXPECT_EQ(internal::ChoosePassToUndo(entries, "bbbb", choice), nullptr);
  EXPECT_EQ(choice, UndoChoice::kAmbiguousId);
  EXPECT_EQ(internal::ChoosePassToUndo(entries, "bbbb0", choice), nullptr);
  EXPECT_EQ(choice, UndoChoice::kAlreadyUndone);
  EXPECT_EQ(internal::ChoosePassToUndo(entries, "dd", choice), nullptr);
  EXPECT_EQ(choice, UndoChoice::kUnknownId);
  EXPECT_EQ(internal::ChoosePassToUndo({entries.begin(), entries.begin() + 2}, "", choice),
            nullptr);
  EXPECT_EQ(choice, UndoChoice::kNothing);

  // A pass that still runs is named, and neither it nor one before it is
  // taken back, whether it has recorded a block yet or not.
  for (const std::size_t planned : {0u, 1u}) {
    SCOPED_TRACE(planned);
    shelf[2].running = true;
    shelf[2].planned = planned;
    EXPECT_EQ(internal::ChoosePassToUndo(entries, "", choice), &shelf[2]);
    EXPECT_EQ(choice, UndoChoice::kRunning);
    EXPECT_EQ(internal::ChoosePassToUndo(entries, "bbbb1", choice), &shelf[2]);
    EXPECT_EQ(choice, UndoChoice::kRunning);
    EXPECT_EQ(internal::ChoosePassToUndo(entries, "cc", choice), &shelf[3]);
    EXPECT_EQ(choice, UndoChoice::kFound);
  }
}

// A retry knows what an undo before it took back without marking it (the
// undo was killed, or could not write its marks): files at their old names
// are counted as back before it and marked so, never as files the pass did
// not rename.
TEST_F(UndoTest, RetryCountsAndMarksWhatIsBackAlready) {
  struct Case {
    const char* label;
    std::size_t stop_after;  // where the first undo ends; 0: at its end
    bool marks_as_it_goes;
    std::size_t marked_before_the_retry;
  };
  const std::vector<Case> cases = {
      {"after_an_undo_that_could_not_mark", 0, false, 0},
      {"after_a_killed_undo", 1500, true, 1024},  // its first part marked
  };
  constexpr std::size_t kFiles = 2100;
  const std::string mark_as = kUndoWithoutJournal;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    for (const Text& name : Names()) fs::remove(Path(name));
    for (std::size_t i = 0; i < kFiles; ++i) MakeFile(T("f" + std::to_string(i)));
    const std::map<Text, std::string> before = Contents();
    ControlValues controls;
    controls.LabeledEdit7 = T("x_");
    const Text path = Pass(controls);
    Journal pass;
    JournalProblem problem;
    ASSERT_EQ(Journal::Read(path, pass, problem), JournalDefect::kNone);
    DiskFileSystem disk;
    std::atomic<bool> stopping{false};
    PassHooks hooks;
    if (row.stop_after > 0) {
      hooks.stop = &stopping;
      hooks.progress = [&](std::size_t done, std::size_t) {
        if (done == row.stop_after) stopping = true;
      };
    }
    const std::size_t taken = row.stop_after > 0 ? row.stop_after : kFiles;
    {
      // No mark at its end: killed, or its marks refused.
      const UndoResult first =
          RunUndo(pass, disk, hooks, nullptr, row.marks_as_it_goes ? &mark_as : nullptr);
      ASSERT_EQ(first.outcomes.size(), taken);
    }
    ASSERT_EQ(Journal::Read(path, pass, problem), JournalDefect::kNone);
    EXPECT_EQ(internal::BackOf(pass).Count(), row.marked_before_the_retry);

    const UndoResult retry = RunUndo(pass, disk, {}, nullptr, &mark_as);
    EXPECT_FALSE(retry.hold_error);
    EXPECT_EQ(retry.earlier, taken);
    EXPECT_EQ(retry.found_back.size(), taken - row.marked_before_the_retry);
    ASSERT_EQ(retry.outcomes.size(), kFiles - taken);
    for (std::size_t k = 0; k < retry.outcomes.size(); ++k) {
      ASSERT_EQ(retry.outcomes.Record(k).kind, OutcomeKind::kRenamed) << k;
    }
    const PassTally tally = internal::UndoTally(retry);
    EXPECT_EQ(tally.handled, kFiles);
    EXPECT_EQ(tally.renamed, kFiles - taken);
    EXPECT_EQ(tally.not_renamed, 0u);
    EXPECT_EQ(Contents(), before);
    JournalShelf shelf;
    ASSERT_FALSE(internal::ReadJournalFolder(shelf));
    ASSERT_FALSE(internal::MarkTakenBack(shelf, pass, retry, ""));
    ASSERT_FALSE(internal::ReadJournalFolder(shelf));
    ASSERT_FALSE(shelf.entries.empty());
    EXPECT_EQ(shelf.entries[0].path, path);  // newest first
    EXPECT_EQ(shelf.entries[0].back, kFiles);
    EXPECT_TRUE(shelf.entries[0].undone);
  }
}

// An undo holds its pass's journal from before its first rename to its
// last mark, as a running pass holds its own: nothing prunes it meanwhile,
// and a second undo of the same pass does nothing.
TEST_F(UndoTest, UndoHoldsItsPassUntilItsLastMark) {
  for (const char* name : {"a", "b"}) MakeFile(T(name));
  ControlValues controls;
  controls.LabeledEdit7 = T("X");
  const Text path = Pass(controls);
  Journal pass;
  JournalProblem problem;
  ASSERT_EQ(Journal::Read(path, pass, problem), JournalDefect::kNone);
  const std::string mark_as = kUndoWithoutJournal;
  DiskFileSystem disk;

  internal::PassHold other;
  ASSERT_FALSE(other.file.Hold(path, other.unwritable));
  const UndoResult refused = RunUndo(pass, disk, {}, nullptr, &mark_as);
  EXPECT_EQ(refused.hold_error, std::errc::operation_would_block);
  EXPECT_EQ(refused.outcomes.size(), 0u);
  EXPECT_EQ(Names(), (std::vector<Text>{T("Xa"), T("Xb")}));
  other.file.Close();

  const UndoResult undone = RunUndo(pass, disk, {}, nullptr, &mark_as);
  EXPECT_FALSE(undone.hold_error);
  EXPECT_EQ(Names(), (std::vector<Text>{T("a"), T("b")}));
  EXPECT_TRUE(internal::JournalFileHeld(path));
  // No pass kept at all: only the hold keeps it.
  internal::PruneJournals(T(JournalFolderPath().string()), 0, 0);
  EXPECT_TRUE(fs::exists(ToUtf8(path)));
  JournalShelf shelf;
  ASSERT_FALSE(internal::ReadJournalFolder(shelf));
  ASSERT_FALSE(internal::MarkTakenBack(shelf, pass, undone, ""));
  EXPECT_FALSE(internal::JournalFileHeld(path));
  ASSERT_FALSE(internal::ReadJournalFolder(shelf));
  ASSERT_EQ(shelf.entries.size(), 1u);
  EXPECT_TRUE(shelf.entries[0].undone);
}

}  // namespace
}  // namespace tramsel
