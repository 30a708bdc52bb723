// SPDX-License-Identifier: GPL-3.0-or-later
// The rename pass: what happens before the walk, the walk's outcomes, and
// the walk over a real directory.
#include "rename/rename_pass.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "internal/rename_walk.h"
#include "internal/text_file_system.h"
#include "support/test_support.h"

namespace tramsel {

namespace {

using internal::WalkRenamePass;

// Answers like a directory holding `names` and writes down every question.
class RecordingFileSystem final : public internal::TextFileSystem {
 public:
  // The same names serve as the directory's content, so a test passes the list that it also gives
  // to the pass.
  explicit RecordingFileSystem(const std::vector<Text>& names) : simulated_(names) {}
  RenameResult Rename(const Text& old_name, const Text& new_name) override {
    // Written down before the rename is tried, so refused renames are in the record too.
    calls.emplace_back(old_name, new_name);
    return internal::RenameText(simulated_, old_name, new_name);
  }
  // Every name gets the same date, so time cannot tell the entries apart in these tests.
  std::int32_t LastWriteDosDateTime(const Text&) override { return 0; }

  // Pairs of old and new name in the order asked, public so that the tests can read them.
  std::vector<std::pair<Text, Text>> calls;

 private:
  SimulatedFileSystem simulated_;
};

std::vector<Text> NameList(std::initializer_list<const char*> names) {
  std::vector<Text> result;
  for (const char* name : names) result.push_back(T(name));
  return result;
}

// Outcomes keep the order of the list, so these names can be compared with the entries by
// position.
std::vector<Text> NewNames(const std::vector<Outcome>& outcomes) {
  std::vector<Text> result;
  for (const Outcome& outcome : outcomes) result.push_back(outcome.new_name);
  return result;
}

std::vector<OutcomeKind> Kinds(const std::vector<Outcome>& outcomes) {
  std::vector<OutcomeKind> result;
  for (const Outcome& outcome : outcomes) result.push_back(outcome.kind);
  return result;
}

TEST(SeriesResetTest, EmptiesWhatDoesNotGoWithNumbering) {
  // Starts with all controls filled, so that each one emptied below was emptied by the reset and
  // each one kept was spared by it.
  ControlValues c = testing::EveryControlSet();
  EXPECT_TRUE(IsSeriesPass(c));
  // Works on the caller's object in place, which is why `c` itself is checked afterwards.
  ApplySeriesReset(c);
  EXPECT_EQ(c.CoNahradit, T(""));
  EXPECT_EQ(c.CimNahradit, T(""));
  EXPECT_EQ(c.CoPredFrontBack, T(""));
  EXPECT_EQ(c.RadioGroup1, 0);
  EXPECT_EQ(c.LabeledEdit1, T(""));
  EXPECT_EQ(c.LabeledEdit2, T(""));
  EXPECT_EQ(c.LabeledEdit4, T(""));
  EXPECT_EQ(c.LabeledEdit5, T(""));
  // These stay: they still act in a series pass.
  EXPECT_EQ(c.LabeledEdit3, T("mp3"));
  EXPECT_EQ(c.ZapisRadu, T("track"));
  EXPECT_TRUE(c.ZamenABFrontBack);
  EXPECT_EQ(c.LabeledEdit7, T("X"));
  EXPECT_EQ(c.LabeledEdit8, T("4"));

  c.ZapisRadu = T(" ");  // a blank is a text
  EXPECT_TRUE(IsSeriesPass(c));
  // With this text empty it is no series pass, although other controls are still filled.
  c.ZapisRadu.clear();
  EXPECT_FALSE(IsSeriesPass(c));
}

TEST(ForbiddenCharacterWarningTest, NineCharacters) {
  // The nine characters alone, then inside longer texts: "ab|" and "--/" have theirs at the end,
  // so testing only the first character would not do.
  for (const char* text :
       {"\\", "/", ":", "*", "?", "\"", "<", ">", "|", "a:b", "ab|", "<>", "--/"}) {
    EXPECT_TRUE(NeedsForbiddenCharacterWarning(T(text))) << text;
  }
  // An empty text needs no warning, and neither does a letter outside ASCII.
  for (const char* text : {"", " ", "_", "-", "a.b", "é", "'", "%", "!"}) {
    EXPECT_FALSE(NeedsForbiddenCharacterWarning(T(text))) << text;
  }
}

TEST(RenamePassTest, EmptyListChangesNothing) {
  ControlValues controls = testing::EveryControlSet();
  RecordingFileSystem files({});
  // The controls are passed by reference, so a reset made in spite of the empty list would show in
  // them below.
  const RenamePassResult result = RunRenamePass({}, controls, T("tramsel"), files);
  EXPECT_FALSE(result.ran);
  EXPECT_FALSE(result.series_reset);
  EXPECT_FALSE(result.warning);
  EXPECT_TRUE(result.outcomes.empty());
  EXPECT_TRUE(files.calls.empty());
  EXPECT_EQ(controls.CoNahradit, T("a"));  // no reset either
  EXPECT_EQ(controls.CoPredFrontBack, T("?"));
  EXPECT_EQ(controls.RadioGroup1, 3);
}

TEST(RenamePassTest, WarningOnlyInformsAndStepTwoUsesTheText) {
  ControlValues controls;
  controls.CoPredFrontBack = T(":");
  // Only the first name has a part for this step to act on: the underscore before "front" becomes
  // the text of CoPredFrontBack. The other name stays as it is and is not sent to the file system.
  const std::vector<Text> entries = NameList({"IMG_0001_front.jpg", "plain.jpg"});
  RecordingFileSystem files(entries);
  const RenamePassResult result = RunRenamePass(entries, controls, T("tramsel"), files);
  EXPECT_TRUE(result.ran);
  EXPECT_TRUE(result.warning);
  EXPECT_FALSE(result.series_reset);
  EXPECT_EQ(controls.CoPredFrontBack, T(":"));
  EXPECT_EQ(NewNames(result.outcomes), NameList({"IMG_0001:front.jpg", "plain.jpg"}));
  // Whether the colon is accepted is the file system's affair.
  ASSERT_EQ(files.calls.size(), 1u);
  EXPECT_EQ(files.calls[0].second, T("IMG_0001:front.jpg"));
}

TEST(RenamePassTest, SeriesPassResetsBeforeTheWarningTest) {
  ControlValues controls = testing::EveryControlSet();
  // This control and the next two survive a series reset and would alter the names, so they are
  // emptied by hand. What is left in the new names is numbering alone.
  controls.LabeledEdit3.clear();
  controls.ZamenABFrontBack = false;
  controls.LabeledEdit7.clear();
  const std::vector<Text> entries = NameList({"a.jpg", "b.JPG"});
  RecordingFileSystem files(entries);
  const RenamePassResult result = RunRenamePass(entries, controls, T("tramsel"), files);
  EXPECT_TRUE(result.series_reset);
  EXPECT_FALSE(result.warning);  // "?" was emptied first
  EXPECT_EQ(controls.CoPredFrontBack, T(""));
  EXPECT_EQ(controls.RadioGroup1, 0);
  // No replacement, no case change, no deletion, no png.
  EXPECT_EQ(NewNames(result.outcomes), NameList({"track1.jpg", "track2.JPG"}));
}

TEST(RenamePassTest, UnchangedNamesNeverReachTheFileSystem) {
  ControlValues controls;
  controls.CoNahradit = T("x");
  controls.CimNahradit = T("y");
  // Only the middle name contains the "x" to be replaced, so the unchanged names stand on both
  // sides of a real rename.
  const std::vector<Text> entries = NameList({"a.dat", "x.dat", "b.dat"});
  RecordingFileSystem files(entries);
  const RenamePassResult result = RunRenamePass(entries, controls, T("tramsel"), files);
  EXPECT_EQ(Kinds(result.outcomes),
            (std::vector{OutcomeKind::kUnchanged, OutcomeKind::kRenamed, OutcomeKind::kUnchanged}));
  ASSERT_EQ(files.calls.size(), 1u);
  EXPECT_EQ(files.calls[0], std::make_pair(T("x.dat"), T("y.dat")));
}

TEST(RenamePassTest, OwnExecutableExactlyIsPassedOver) {
  ControlValues controls;
  controls.ZapisRadu = T("track");
  // Ten entries: the executable counts for the width, not for the numbers.
  const std::vector<Text> entries =
      NameList({"a", "b", "c", "d", "Tramsel-CLI", "e", "f", "g", "h", "tramsel-cli"});
  RecordingFileSystem files(entries);
  // The own name is compared exactly: "Tramsel-CLI" differs in case and is numbered as track05,
  // while "tramsel-cli" is passed over. Ten entries make two digits although only nine numbers are
  // given out; the rename by date counts the width without the executable.
  const RenamePassResult result = RunRenamePass(entries, controls, T("tramsel-cli"), files);
  EXPECT_EQ(NewNames(result.outcomes),
            NameList({"track01", "track02", "track03", "track04", "track05", "track06", "track07",
                      "track08", "track09", "tramsel-cli"}));
  EXPECT_EQ(result.outcomes[9].kind, OutcomeKind::kSkipped);
  EXPECT_EQ(result.outcomes[4].kind, OutcomeKind::kRenamed);
  // Ten entries less the executable, about which the file system is not asked.
  EXPECT_EQ(files.calls.size(), 9u);
}

TEST(RenamePassTest, ProgressAfterEveryEntry) {
  ControlValues controls;
  const std::vector<Text> entries = NameList({"a", "me", "b"});
  RecordingFileSystem files(entries);
  std::vector<std::pair<std::size_t, std::size_t>> reports;
  // Called directly, below RunRenamePass, because the walk is what takes the progress callback.
  WalkRenamePass(entries, controls, T("me"), files,
                 [&](std::size_t done, std::size_t total) { reports.emplace_back(done, total); });
  // The count starts at 1 and reaches the total. It also moves for "me", which is skipped, and for
  // the other two, whose names do not change.
  EXPECT_EQ(reports, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));
}

// A list long enough that its new names are made in several parts, ahead
// of the renames: numbers, outcomes and renames must still follow the list.
TEST(RenamePassTest, LongListKeepsListOrderAndOneSeries) {
  std::vector<Text> entries;
  for (int i = 0; i < 5000; ++i) {
    char name[16];
    // Four digits with leading zeros keep all the names equally long; nine characters and the
    // terminator fit the 16 bytes.
    std::snprintf(name, sizeof name, "f%04d.jpg", i);
    entries.push_back(T(name));
  }
  // Both special entries stand far into the list, so that a numbering begun anew or shifted in a
  // later part would show after them.
  entries[3333] = T("me");
  entries[4444] = T("Tramsel");  // not numbered, renamed as it stands
  ControlValues controls;
  controls.ZapisRadu = T("s");
  // LabeledEdit8 stays empty, and the text then goes to the front of the name, as in "_s0001.jpg".
  controls.LabeledEdit7 = T("_");
  RecordingFileSystem files(entries);
  const std::vector<Outcome> outcomes = WalkRenamePass(entries, controls, T("me"), files);

  // Fatal, because the checks below index up to 4999.
  ASSERT_EQ(outcomes.size(), entries.size());
  EXPECT_EQ(outcomes[0].new_name, T("_s0001.jpg"));
  EXPECT_EQ(outcomes[1024].new_name, T("_s1025.jpg"));
  EXPECT_EQ(outcomes[3332].new_name, T("_s3333.jpg"));
  EXPECT_EQ(outcomes[3333].new_name, T("me"));
  EXPECT_EQ(outcomes[3333].kind, OutcomeKind::kSkipped);
  // Entry 3334 is the 3335th in the list, but the executable before it took no number, so it gets
  // 3334.
  EXPECT_EQ(outcomes[3334].new_name, T("_s3334.jpg"));
  EXPECT_EQ(outcomes[4444].new_name, T("_Tramsel"));
  EXPECT_EQ(outcomes[4445].new_name, T("_s4444.jpg"));
  // Two entries went without a number, so the 5000th entry gets 4998.
  EXPECT_EQ(outcomes[4999].new_name, T("_s4998.jpg"));
  ASSERT_EQ(files.calls.size(), entries.size() - 1);
  // `call` runs apart from `i`: the executable makes no call, so from entry 3334 on the call index
  // is one behind the entry index.
  for (std::size_t i = 0, call = 0; i < entries.size(); ++i) {
    EXPECT_EQ(outcomes[i].old_name, entries[i]);
    if (i == 3333) continue;
    EXPECT_EQ(outcomes[i].kind, OutcomeKind::kRenamed) << i;
    EXPECT_EQ(files.calls[call], std::make_pair(entries[i], outcomes[i].new_name)) << i;
    ++call;
    // Stops at the first bad entry, as one shift would otherwise report every entry after it. A
    // failure from the checks above also ends the loop after one round.
    if (HasFailure()) break;
  }
}

// The same pass over files on disk.
class RenamePassOnDiskTest : public testing::TempDirTest {
 protected:
  // `controls` is taken by value: RunRenamePass may reset what it is given, and this way the test
  // keeps its own settings for a further run.
  RenamePassResult Run(const std::vector<Text>& entries, ControlValues controls,
                       const Text& own = T("tramsel")) {
    DiskFileSystem disk;
    return RunRenamePass(entries, controls, own, disk);
  }
};

// One row a directory: its files are the list's entries, in this order.
struct OnDiskCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores only.
  const char* name;
  std::vector<const char*> files;
  ControlValues controls;
  // This list and the next two run parallel to `files`, one element for each entry.
  std::vector<const char*> new_names;
  std::vector<OutcomeKind> kinds;
  std::vector<Refusal> refusals;
  // The complete directory afterwards, including files that kept their names.
  std::vector<const char*> names_after;
  std::map<std::string, std::string> contents;  // file after -> content
};

// Takes one character off the front, so a1.txt and b1.txt both turn into 1.txt.
ControlValues DeleteFirst() {
  ControlValues c;
  c.LabeledEdit1 = T("1");
  return c;
}
ControlValues SeriesF() {
  ControlValues c;
  c.ZapisRadu = T("f");
  return c;
}
// Would turn "tramsel" into "tramzel", so the executable keeps its name only because it is passed
// over.
ControlValues SToZ() {
  ControlValues c;
  c.CoNahradit = T("s");
  c.CimNahradit = T("z");
  return c;
}

constexpr auto kRenamed = OutcomeKind::kRenamed;
constexpr auto kFailed = OutcomeKind::kFailed;
constexpr auto kSkipped = OutcomeKind::kSkipped;

// The rows rest on renames being done one by one in list order. In the first row a1.txt takes
// 1.txt, so b1.txt, wanting the same name, is refused and stays where it is.
const OnDiskCase kOnDiskCases[] = {
    {"TwoEntriesOneNameOnlyTheFirstIsRenamed",
     {"a1.txt", "b1.txt"},
     DeleteFirst(),
     {"1.txt", "1.txt"},
     {kRenamed, kFailed},
     {Refusal::kNone, Refusal::kTargetExists},
     {"1.txt", "b1.txt"},
     {{"1.txt", "content of a1.txt"}, {"b1.txt", "content of b1.txt"}}},
    // a.txt wants f1.txt, which its owner leaves only afterwards.
    {"NameOfAFileStillToComeIsRefused",
     {"a.txt", "f1.txt"},
     SeriesF(),
     {"f1.txt", "f2.txt"},
     {kFailed, kRenamed},
     {Refusal::kTargetExists, Refusal::kNone},
     {"a.txt", "f2.txt"},
     {{"a.txt", "content of a.txt"}, {"f2.txt", "content of f1.txt"}}},
    {"OwnExecutableKeepsItsName",
     {"tramsel", "tramsel.jpg"},
     SToZ(),
     {"tramsel", "tramzel.jpg"},
     {kSkipped, kRenamed},
     {Refusal::kNone, Refusal::kNone},
     {"tramsel", "tramzel.jpg"},
     {{"tramsel", "content of tramsel"}}},
};

// The leading colons reach GoogleTest's own namespace. The parameter comes in through
// WithParamInterface because the temporary directory is already the fixture's base.
class RenamePassOnDiskTableTest : public testing::TempDirTest,
                                  public ::testing::WithParamInterface<OnDiskCase> {};

TEST_P(RenamePassOnDiskTableTest, RenamesAsTheRowSays) {
  const OnDiskCase& row = GetParam();
  std::vector<Text> entries;
  // Making the files and filling the list in one loop keeps the directory and the entries the
  // same.
  for (const char* file : row.files) {
    MakeFile(T(file));
    entries.push_back(T(file));
  }
  // A copy, since the row is const and the pass may write to the controls.
  ControlValues controls = row.controls;
  DiskFileSystem disk;
  const RenamePassResult result = RunRenamePass(entries, controls, T("tramsel"), disk);
  std::vector<Text> new_names;
  std::vector<Refusal> refusals;
  for (const Outcome& outcome : result.outcomes) {
    new_names.push_back(outcome.new_name);
    refusals.push_back(outcome.refusal);
  }
  std::vector<Text> expected_new_names;
  for (const char* name : row.new_names) expected_new_names.push_back(T(name));
  std::vector<Text> expected_names;
  for (const char* name : row.names_after) expected_names.push_back(T(name));
  // Compared as whole lists, so a missing or an extra outcome fails as well as a wrong one.
  EXPECT_EQ(new_names, expected_new_names);
  EXPECT_EQ(Kinds(result.outcomes), row.kinds);
  EXPECT_EQ(refusals, row.refusals);
  EXPECT_EQ(Names(), expected_names);
  // Checks only the files that the row names; the last row gives just the executable's content.
  for (const auto& [file, content] : row.contents) EXPECT_EQ(ReadFile(T(file)), content) << file;
}

INSTANTIATE_TEST_SUITE_P(Rows, RenamePassOnDiskTableTest, ::testing::ValuesIn(kOnDiskCases),
                         [](const ::testing::TestParamInfo<OnDiskCase>& info) {
                           // Without this function the tests would be told apart only by the row's
                           // index.
                           return std::string(info.param.name);
                         });

TEST_F(RenamePassOnDiskTest, SeriesPassResetsTheOtherSteps) {
  for (const char* name : {"a.jpg", "b.JPG", "c.jpeg", "readme"}) MakeFile(T(name));
  ControlValues controls;
  controls.CoNahradit = T("a");
  controls.CimNahradit = T("zz");
  controls.RadioGroup1 = 2;
  controls.LabeledEdit1 = T("1");
  controls.LabeledEdit4 = T("jpg");
  controls.LabeledEdit5 = T("png");
  controls.ZapisRadu = T("track");
  controls.LabeledEdit7 = T("_");  // stays, and acts after numbering
  // Position 7 is right behind the six characters of "track1", which gives "track1_.jpg". In the
  // names without an extension the underscore is expected before the last digit, as in "track_3".
  controls.LabeledEdit8 = T("7");
  const RenamePassResult result = Run(NameList({"a.jpg", "b.JPG", "c.jpeg", "readme"}), controls);
  // Run passes a copy on, so the reset cannot be read from `controls` here. It shows in this flag
  // and in the names on disk.
  EXPECT_TRUE(result.series_reset);
  // Unreset, steps 3 and 7 would have made the kept extensions .png.
  EXPECT_EQ(Names(), NameList({"track1_.jpg", "track2_.JPG", "track_3", "track_4"}));
  EXPECT_EQ(ReadFile(T("track2_.JPG")), "content of b.JPG");
}

TEST_F(RenamePassOnDiskTest, RefusedNamesLeaveFilesWhereTheyAre) {
  MakeFile(T("a.txt"));
  MakeFile(T("b.txt"));
  // The name that subx is about to want belongs to a directory, not to a file.
  std::filesystem::create_directory(Path(T("sub")));
  MakeFile(T("subx"));
  ControlValues controls;
  controls.CoNahradit = T("x");
  // An empty replacement deletes the text searched for, so "subx" becomes "sub".
  controls.CimNahradit = T("");
  const RenamePassResult first = Run(NameList({"subx"}), controls);
  EXPECT_EQ(first.outcomes[0].new_name, T("sub"));
  EXPECT_EQ(first.outcomes[0].kind, OutcomeKind::kFailed);
  // A directory under the new name counts as a taken target, just as a file does.
  EXPECT_EQ(first.outcomes[0].refusal, Refusal::kTargetExists);

  controls.CoNahradit = T(".txt");
  // Turns a.txt into "a/../b.txt". Read as a path this points at b.txt, so the name has to be
  // refused for its form, with a different refusal than for a taken target.
  controls.CimNahradit = T("/../b.txt");
  const RenamePassResult second = Run(NameList({"a.txt"}), controls);
  EXPECT_EQ(second.outcomes[0].new_name, T("a/../b.txt"));
  EXPECT_EQ(second.outcomes[0].refusal, Refusal::kUnacceptableName);
  // Both runs together leave the directory as it was made, with the files and the subdirectory in
  // place.
  EXPECT_EQ(Names(), NameList({"a.txt", "b.txt", "sub", "subx"}));
  EXPECT_EQ(ReadFile(T("b.txt")), "content of b.txt");
}

}  // namespace
}  // namespace tramsel
