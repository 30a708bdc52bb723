// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated directory of a dry run answers every rename as the disk
// does: checked call by call and for a whole pass against a real directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "internal/rename_walk.h"
#include "internal/text_file_system.h"
#include "rename/file_system.h"
#include "rename/rename_pass.h"
#include "support/test_support.h"

namespace tramsel {

namespace {

using internal::WalkRenamePass;

// Both tests fill the temporary directory before calling Simulate, so the simulation and the disk
// start from the same names.
class SimulatedFileSystemTest : public testing::TempDirTest {
 protected:
  std::unique_ptr<SimulatedFileSystem> Simulate() {
    std::unique_ptr<SimulatedFileSystem> simulated;
    EXPECT_FALSE(SimulatedFileSystem::FromCurrentDirectory(simulated));
    return simulated;
  }
};

struct RenameCall {
  Text from;
  Text to;
  Refusal expected;
};

TEST_F(SimulatedFileSystemTest, EveryAnswerAsOnDisk) {
  for (const char* name : {"a.txt", "b.txt", "e.txt", "f.txt"}) MakeFile(T(name));
  std::filesystem::create_directory(Path(T("sub")));
  // A.TXT was never made, so it can only exist if the file system takes it for a.txt. The expected
  // answers further down depend on this probe.
  const bool case_sensitive = !std::filesystem::exists(Path(T("A.TXT")));
  // Where letter case is ignored, B.txt would be b.txt itself and be written over, so it is made
  // only where it can stand beside it.
  if (case_sensitive) MakeFile(T("B.txt"));
#ifndef _WIN32
  MakeFile(T("café.jpg"));
  MakeFile(T("caf\xC3X\xA9.jpg"));
#endif
  std::unique_ptr<SimulatedFileSystem> simulated = Simulate();
  ASSERT_TRUE(simulated);
  DiskFileSystem disk;

  // The calls build on one another, so their order matters. a.txt moves to c.txt, b.txt takes the
  // freed name a.txt, and c.txt then takes b.txt. At the end f.txt can become e.txt only where
  // E.txt is a different name.
  std::vector<RenameCall> calls = {
      {T("a.txt"), T("b.txt"), Refusal::kTargetExists},
      {T("a.txt"), T("sub"), Refusal::kTargetExists},  // a directory
      {T("a.txt"), T("a/b"), Refusal::kUnacceptableName},
      {T("a.txt"), T("sub/a.txt"), Refusal::kUnacceptableName},
      {T("a.txt"), T(".."), Refusal::kUnacceptableName},
      {T("a.txt"), T("."), Refusal::kUnacceptableName},
      {T("a.txt"), T(""), Refusal::kUnacceptableName},
      {T("a.txt"), Text(U"a\0b", 3), Refusal::kUnacceptableName},
      {T("missing"), T("c.txt"), Refusal::kSourceMissing},
      {T("missing"), T("b.txt"), Refusal::kSourceMissing},  // source first
      {T("missing"), T(".."), Refusal::kUnacceptableName},  // name first
      {T("a.txt"), T("a.txt"), Refusal::kNone},
      {T("a.txt"), T("c.txt"), Refusal::kNone},
      {T("a.txt"), T("d.txt"), Refusal::kSourceMissing},  // moved away
      {T("b.txt"), T("a.txt"), Refusal::kNone},           // name freed
      {T("c.txt"), T("b.txt"), Refusal::kNone},
      {T("e.txt"), T("E.txt"), Refusal::kNone},  // letter case only
      {T("f.txt"), T("e.txt"), case_sensitive ? Refusal::kNone : Refusal::kTargetExists},
  };
  if (case_sensitive) {
    calls.push_back({T("b.txt"), T("B.txt"), Refusal::kTargetExists});
  }
#ifndef _WIN32
  // Without the X the two stray bytes are those of "é": another text, the
  // same name on disk.
  const Text without_x = {U'c', U'a', U'f', 0xDCC3, 0xDCA9, U'.', U'j', U'p', U'g'};
  // The texts differ, but 0xDCC3 and 0xDCA9 stand for the bytes C3 and A9, which together spell
  // the é of café.jpg. The simulation has to compare names as the disk stores them, not as texts.
  calls.push_back({T("caf\xC3X\xA9.jpg"), without_x, Refusal::kTargetExists});
  // A directory entry holds 255 bytes; UTF-8 letters count two.
  Text longest(127, U'č');
  // 127 letters of two bytes and one x give 127 * 2 + 1 = 255 bytes, just within the limit. The
  // 128 letters tried before it give 256 and are refused, although 128 characters look short.
  longest += U'x';
  calls.push_back({T("a.txt"), Text(256, U'x'), Refusal::kOther});
  calls.push_back({T("missing"), Text(256, U'x'), Refusal::kSourceMissing});
  calls.push_back({T("a.txt"), Text(128, U'č'), Refusal::kOther});
  calls.push_back({T("a.txt"), longest, Refusal::kNone});
  calls.push_back({longest, T("a.txt"), Refusal::kNone});
#endif

  // Both file systems get the same call in the same round and carry their state into the next one,
  // so an early disagreement can also show in later calls.
  for (const RenameCall& call : calls) {
    const std::string label = ToUtf8(call.from) + " -> " + ToUtf8(call.to);
    const RenameResult predicted = internal::RenameText(*simulated, call.from, call.to);
    const RenameResult real = internal::RenameText(disk, call.from, call.to);
    // The disk is held against the table first, then the simulation against the disk. A wrong
    // expectation thus fails apart from a wrong prediction.
    EXPECT_EQ(real.refusal, call.expected) << label;
    EXPECT_EQ(predicted.refusal, real.refusal) << label;
    // Compared as conditions: a platform may report its own error numbers.
    EXPECT_EQ(predicted.system_error.default_error_condition(),
              real.system_error.default_error_condition())
        << label << ": " << predicted.system_error.message() << " / "
        << real.system_error.message();
  }
  // The content went from a.txt by way of c.txt to b.txt, which shows that the disk really moved
  // the file.
  EXPECT_EQ(ReadFile(T("b.txt")), "content of a.txt");
}

TEST_F(SimulatedFileSystemTest, WholePassPredicted) {
  const std::vector<Text> entries = {T("cx.dat"), T("xc.dat"), T("dx.dat"), T("d.dat"),
                                     T("subx"),   T("x"),      T(".x."),    T("xown"),
                                     T("ex.dat"), T("e.dat")};
  for (const Text& name : entries) MakeFile(name);
  std::filesystem::create_directory(Path(T("sub")));
  ControlValues controls;
  // With no replacement set, the x is taken out: cx.dat and xc.dat both become c.dat, .x. becomes
  // .. and x becomes empty.
  controls.CoNahradit = T("x");
  std::unique_ptr<SimulatedFileSystem> simulated = Simulate();
  ASSERT_TRUE(simulated);
  // The plan is made first and must leave the directory alone, as the pass on disk then starts
  // from the same entries and has to meet the same obstacles.
  const std::vector<Outcome> plan = WalkRenamePass(entries, controls, T("xown"), *simulated);
  DiskFileSystem disk;
  const std::vector<Outcome> done = WalkRenamePass(entries, controls, T("xown"), disk);

  const std::vector<OutcomeKind> expected = {
      OutcomeKind::kRenamed,    // c.dat
      OutcomeKind::kFailed,     // c.dat again: taken just now
      OutcomeKind::kFailed,     // d.dat: borne by an entry still to come
      OutcomeKind::kUnchanged,  // d.dat itself
      OutcomeKind::kFailed,     // sub is a directory
      OutcomeKind::kFailed,     // empty
      OutcomeKind::kFailed,     // ..
      OutcomeKind::kSkipped,    // the own executable
      OutcomeKind::kFailed,     // e.dat: borne by an entry still to come
      OutcomeKind::kUnchanged,
  };
  ASSERT_EQ(plan.size(), expected.size());
  ASSERT_EQ(done.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string label = ToUtf8(entries[i]);
    EXPECT_EQ(done[i].kind, expected[i]) << label;
    EXPECT_EQ(plan[i].kind, done[i].kind) << label;
    EXPECT_EQ(plan[i].new_name, done[i].new_name) << label;
    EXPECT_EQ(plan[i].refusal, done[i].refusal) << label;
    EXPECT_EQ(plan[i].system_error.default_error_condition(),
              done[i].system_error.default_error_condition())
        << label;
  }
  // Both entries fail, but for different reasons: x is left with an empty name, while subx runs
  // into the directory sub.
  EXPECT_EQ(done[5].refusal, Refusal::kUnacceptableName);
  EXPECT_EQ(done[4].refusal, Refusal::kTargetExists);
  EXPECT_EQ(ReadFile(T("c.dat")), "content of cx.dat");
  EXPECT_EQ(ReadFile(T("xc.dat")), "content of xc.dat");
}

TEST(SimulatedFileSystemNamesTest, ListedNamesOnly) {
  // Built from a list of names, the simulation needs no directory. Its names follow the renames:
  // three is taken once one has moved there, and one is free again for two.
  SimulatedFileSystem simulated({T("one"), T("two")});
  EXPECT_EQ(internal::RenameText(simulated, T("one"), T("two")).refusal, Refusal::kTargetExists);
  EXPECT_TRUE(internal::RenameText(simulated, T("one"), T("three")).ok());
  EXPECT_EQ(internal::RenameText(simulated, T("one"), T("four")).refusal, Refusal::kSourceMissing);
  EXPECT_EQ(internal::RenameText(simulated, T("two"), T("three")).refusal, Refusal::kTargetExists);
  EXPECT_TRUE(internal::RenameText(simulated, T("two"), T("one")).ok());
}

}  // namespace
}  // namespace tramsel
