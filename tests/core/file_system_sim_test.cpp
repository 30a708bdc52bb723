// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated directory of a dry run answers every rename as the disk
// does: checked call by call and for a whole pass against a real directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "internal/platform.h"
#include "internal/rename_walk.h"
#include "internal/text_file_system.h"
#include "rename/file_system.h"
#include "rename/rename_pass.h"
#include "support/test_support.h"

namespace tramsel {

namespace {

using internal::WalkRenamePass;

// Asks the same renames of a simulated directory and of the real temporary one and requires the
// same refusal and the same error from both. A test makes its files first, then loads the
// simulation from the current directory, then renames; a file made after loading would be unknown
// to the simulation. From there the two states change separately and must stay in step. The
// permission test asks from a forked child, so that giving up root does not touch the test
// process. The last test needs no disk, since it hands the simulation its names directly.
class SimulatedFileSystemTest : public testing::TempDirTest {
 protected:
  // Success is an error code that converts to false. ASSERT cannot be used in a function that
  // returns a value, so callers check the pointer themselves before using it.
  std::unique_ptr<SimulatedFileSystem> Simulate() {
    std::unique_ptr<SimulatedFileSystem> simulated;
    EXPECT_FALSE(SimulatedFileSystem::FromCurrentDirectory(simulated));
    return simulated;
  }
};

// Rows run in order against one directory, so a row's answer depends on the renames accepted
// before it.
struct RenameCall {
  Text from;
  Text to;
  Refusal expected;
};

TEST_F(SimulatedFileSystemTest, EveryAnswerAsOnDisk) {
  for (const char* name : {"a.txt", "b.txt", "e.txt", "f.txt"}) MakeFile(T(name));
  std::filesystem::create_directory(Path(T("sub")));
  // At this point a.txt exists and A.TXT was not made, so finding A.TXT means that the disk
  // ignores letter case. B.txt is then left out, because making it would write into b.txt.
  const bool case_sensitive = !std::filesystem::exists(Path(T("A.TXT")));
  if (case_sensitive) MakeFile(T("B.txt"));
#ifndef _WIN32
  MakeFile(T("café.jpg"));
  // The X parts the two bytes of é, which leaves each of them a stray byte in this name.
  MakeFile(T("caf\xC3X\xA9.jpg"));
#endif
  std::unique_ptr<SimulatedFileSystem> simulated = Simulate();
  ASSERT_TRUE(simulated);
  DiskFileSystem disk;

  // The middle rows form a chain: a.txt moves to c.txt, b.txt takes the freed a.txt, c.txt takes
  // the freed b.txt. The last row depends on the disk: once e.txt is E.txt, the name e.txt is free
  // where case counts and still taken where it does not.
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
  // A stray byte b is held as 0xDC00 + b, so 0xDCC3 0xDCA9 turns back into C3 A9 and names the
  // café.jpg made above.
  calls.push_back({T("caf\xC3X\xA9.jpg"), without_x, Refusal::kTargetExists});
  // A directory entry holds 255 bytes; UTF-8 letters count two.
  Text longest(127, U'č');
  // 127 letters of two bytes and one of a single byte give 254 + 1 = 255, exactly the limit.
  longest += U'x';
  calls.push_back({T("a.txt"), Text(256, U'x'), Refusal::kOther});
  // A missing source is reported ahead of a target that is too long.
  calls.push_back({T("missing"), Text(256, U'x'), Refusal::kSourceMissing});
  // 128 letters but 256 bytes: the limit counts bytes.
  calls.push_back({T("a.txt"), Text(128, U'č'), Refusal::kOther});
  calls.push_back({T("a.txt"), longest, Refusal::kNone});
  calls.push_back({longest, T("a.txt"), Refusal::kNone});
#endif

  for (const RenameCall& call : calls) {
    const std::string label = ToUtf8(call.from) + " -> " + ToUtf8(call.to);
    const RenameResult predicted = internal::RenameText(*simulated, call.from, call.to);
    const RenameResult real = internal::RenameText(disk, call.from, call.to);
    // The disk is checked against the table first, then the simulation against the disk. Comparing
    // only the two with each other would miss an error they share.
    EXPECT_EQ(real.refusal, call.expected) << label;
    EXPECT_EQ(predicted.refusal, real.refusal) << label;
    // Compared as conditions: a platform may report its own error numbers.
    EXPECT_EQ(predicted.system_error.default_error_condition(),
              real.system_error.default_error_condition())
        << label << ": " << predicted.system_error.message() << " / "
        << real.system_error.message();
  }
  // The file made as a.txt went by way of c.txt to b.txt, so its content shows that the chain
  // moved files and overwrote none.
  EXPECT_EQ(ReadFile(T("b.txt")), "content of a.txt");
}

TEST_F(SimulatedFileSystemTest, WholePassPredicted) {
  // The order is part of the test: cx.dat must claim c.dat before xc.dat asks for it, and dx.dat
  // must meet d.dat while that entry is still to come.
  const std::vector<Text> entries = {T("cx.dat"), T("xc.dat"), T("dx.dat"), T("d.dat"),
                                     T("subx"),   T("x"),      T(".x."),    T("xown"),
                                     T("ex.dat"), T("e.dat")};
  for (const Text& name : entries) MakeFile(name);
  // On disk but not among the entries, so subx can learn only from the directory that sub is
  // taken.
  std::filesystem::create_directory(Path(T("sub")));
  ControlValues controls;
  controls.CoNahradit = T("x");
  std::unique_ptr<SimulatedFileSystem> simulated = Simulate();
  ASSERT_TRUE(simulated);
  // The simulated pass goes first and must leave the disk as it was, or the real pass over the
  // same entries would start from another directory.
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
  // Entry 5 is "x", which loses its only letter and is left with an empty name; entry 4 is "subx".
  EXPECT_EQ(done[5].refusal, Refusal::kUnacceptableName);
  EXPECT_EQ(done[4].refusal, Refusal::kTargetExists);
  EXPECT_EQ(ReadFile(T("c.dat")), "content of cx.dat");
  EXPECT_EQ(ReadFile(T("xc.dat")), "content of xc.dat");
}

#ifndef _WIN32
// What a rename of a.txt to b.txt gave, simulated and on disk.
struct RenameAnswers {
  // These are plain values because the struct crosses a pipe as raw bytes. An error is sent as its
  // number, without its category.
  Refusal predicted = Refusal::kNone;
  int predicted_error = 0;
  Refusal real = Refusal::kNone;
  int real_error = 0;
};

// Both asked in a child that runs as `uid` (root passes the sticky bit).
bool AnswersAs(uid_t uid, RenameAnswers& answers) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return false;
  // A child is needed because a process that has set its real, effective and saved ids to another
  // user cannot become root again.
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    // Groups go first and the user id last: without root's user id the process may no longer
    // change its groups.
    if (uid != 0 && (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 ||
                     setresuid(uid, uid, uid) != 0)) {
      // The child is a copy of the test program, so it leaves through _exit, which runs no exit
      // handlers and does not flush inherited output a second time.
      _exit(2);
    }
    std::unique_ptr<SimulatedFileSystem> simulated;
    if (SimulatedFileSystem::FromCurrentDirectory(simulated)) _exit(3);
    DiskFileSystem disk;
    // The simulation is loaded under the new user id, since the answer depends on who asks, and is
    // asked before the real rename can move a.txt.
    const RenameResult predicted = internal::RenameText(*simulated, T("a.txt"), T("b.txt"));
    const RenameResult real = internal::RenameText(disk, T("a.txt"), T("b.txt"));
    const RenameAnswers found{predicted.refusal, predicted.system_error.value(), real.refusal,
                              real.system_error.value()};
    const bool written = write(pipe_ends[1], &found, sizeof found) == sizeof found;
    _exit(written ? 0 : 4);
  }
  // With this end still open in the parent, a child that died before writing would leave the read
  // below waiting for ever.
  close(pipe_ends[1]);
  const bool read_whole = child > 0 && read(pipe_ends[0], &answers, sizeof answers) ==
                                           static_cast<ssize_t>(sizeof answers);
  close(pipe_ends[0]);
  int status = 0;
  // A failed fork gives -1, and waitpid would take that as "whichever child", hence the test of
  // child first.
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0 && read_whole;
}

// A file in a writable directory that the disk still refuses to rename:
// the dry run says so, with the disk's own answer.
TEST_F(SimulatedFileSystemTest, SingleFilesTheDiskRefuses) {
  if (geteuid() != 0) GTEST_SKIP() << "making these files needs root";
  // Must match the number that the chown command in the table uses.
  constexpr uid_t kOther = 65534;
  struct Case {
    const char* name;
    std::string setup;  // a shell command in the directory, which holds a.txt
    uid_t as;
    Refusal expected;
  };
  const std::string here = "'" + dir_.string() + "'";
  const Case cases[] = {
      {"immutable", "chattr +i a.txt", 0, Refusal::kOther},
      {"append-only", "chattr +a a.txt", 0, Refusal::kOther},
      {"another user's file in a sticky directory", "chmod 1777 " + here, kOther,
       Refusal::kStickyDirectory},
      {"own file in a sticky directory", "chmod 1777 " + here + " && chown 65534 a.txt", kOther,
       Refusal::kNone},
      {"another user's file in a sticky directory, as root", "chmod 1777 " + here, 0,
       Refusal::kNone},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row before leaves a.txt if it was refused and b.txt if it was not.
    for (const char* name : {"a.txt", "b.txt"}) std::filesystem::remove(Path(T(name)));
    // Replaces the whole mode, which also takes off the sticky bit an earlier row may have set.
    std::filesystem::permissions(
        dir_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                  std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                  std::filesystem::perms::others_exec);
    MakeFile(T("a.txt"));
    if (std::system((c.setup + " 2>/dev/null").c_str()) != 0) {
      skipped += std::string(c.name) + " (chattr needs CAP_LINUX_IMMUTABLE and a file system " +
                 "with the attribute); ";
      continue;
    }
    RenameAnswers answers;
    // Kept and asserted only after the attributes are off, because a failed ASSERT leaves the test
    // at once.
    const bool answered = AnswersAs(c.as, answers);
    // Or the directory could not be removed.
    ASSERT_EQ(std::system("chattr -i -a a.txt b.txt 2>/dev/null; true"), 0);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answers.real, c.expected);
    EXPECT_EQ(answers.predicted, answers.real);
    EXPECT_EQ(answers.predicted_error, answers.real_error);
    // Both kinds of refusal in the table come from the same system error, EPERM.
    EXPECT_EQ(answers.real_error, c.expected == Refusal::kNone ? 0 : EPERM);
    EXPECT_EQ(std::filesystem::exists(Path(T("b.txt"))), c.expected == Refusal::kNone);
  }
  if (!skipped.empty()) GTEST_SKIP() << "not made here: " << skipped;
}

// Asked side by side, the files give what one thread finds.
TEST_F(SimulatedFileSystemTest, RefusedFilesFoundSideBySideAsOneByOne) {
  std::vector<Text> names;
  for (int i = 0; i < 7; ++i) names.push_back(T("f" + std::to_string(i)));
  for (const Text& name : names) MakeFile(name);
  if (std::system("chattr +i f1 2>/dev/null && chattr +a f5 2>/dev/null") != 0) {
    // The first chattr may have worked and the second not, so f1 is released before skipping.
    ASSERT_EQ(std::system("chattr -i f1 2>/dev/null; true"), 0);
    GTEST_SKIP() << "chattr needs CAP_LINUX_IMMUTABLE and a file system with the attribute";
  }
  const internal::DirectoryWriteProblems problems = internal::CurrentDirectoryWriteProblems();
  std::vector<std::vector<std::uint32_t>> found;
  // A plain if, not an ASSERT, so that the attributes are taken off below whatever was found.
  if (problems.files) {
    // In shares of 100 the seven names fit into one; shares of 1 and 2 split them. The indexes
    // must come out ascending each time.
    for (std::size_t per_thread : {std::size_t{100}, std::size_t{1}, std::size_t{2}}) {
      std::vector<std::uint32_t> refused;
      for (const auto& [index, result] : problems.files->Find(NativeNames(names), per_thread)) {
        EXPECT_EQ(result.refusal, Refusal::kOther);
        refused.push_back(index);
      }
      found.push_back(refused);
    }
  }
  ASSERT_EQ(std::system("chattr -i f1; chattr -a f5"), 0);
  ASSERT_TRUE(problems.files);
  const std::vector<std::uint32_t> expected = {1, 5};
  for (const std::vector<std::uint32_t>& refused : found) EXPECT_EQ(refused, expected);
}
#endif

TEST(SimulatedFileSystemNamesTest, ListedNamesOnly) {
  SimulatedFileSystem simulated({T("one"), T("two")});
  // The refused call must change nothing, since "one" is renamed next. That frees "one" and takes
  // "three", which the last three calls confirm.
  EXPECT_EQ(internal::RenameText(simulated, T("one"), T("two")).refusal, Refusal::kTargetExists);
  EXPECT_TRUE(internal::RenameText(simulated, T("one"), T("three")).ok());
  EXPECT_EQ(internal::RenameText(simulated, T("one"), T("four")).refusal, Refusal::kSourceMissing);
  EXPECT_EQ(internal::RenameText(simulated, T("two"), T("three")).refusal, Refusal::kTargetExists);
  EXPECT_TRUE(internal::RenameText(simulated, T("two"), T("one")).ok());
}

}  // namespace
}  // namespace tramsel
