// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer against a real temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "internal/dos_date_time.h"
#include "internal/platform.h"
#include "rename/environment.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

using internal::LocalDateTime;
using internal::PackDosDateTime;

using internal::RenameNoReplace;
using testing::TempDirTest;

// Runs the platform layer on real files: renames that refuse to replace, directory listings,
// last-write times packed as DOS dates, and the path of the running program. The fixture's tests
// work on bare names in the temporary directory and also look at the disk afterwards, because a
// returned refusal alone would not prove that nothing moved. Functions that need no files are
// tested without the fixture. The expected dates hold for Europe/Prague, so the process must run
// in that time zone.
class RenameTest : public TempDirTest {};

TEST_F(RenameTest, NeverReplacesAnExistingFile) {
  MakeFile(T("a.txt"), "first");
  MakeFile(T("b.txt"), "second");
  std::filesystem::create_directory(dir_ / "dir");
  EXPECT_EQ(RenameNoReplace(T("a.txt"), T("b.txt")).refusal, Refusal::kTargetExists);
  EXPECT_EQ(RenameNoReplace(T("a.txt"), T("dir")).refusal, Refusal::kTargetExists);
  // The contents show which file is which: had one replaced the other, a name might still be there
  // with the wrong text.
  EXPECT_EQ(ReadFile(T("a.txt")), "first");
  EXPECT_EQ(ReadFile(T("b.txt")), "second");
  EXPECT_EQ(Names(), (std::vector<Text>{T("a.txt"), T("b.txt"), T("dir")}));
}

TEST_F(RenameTest, RefusesNamesThatLeaveTheDirectory) {
  MakeFile(T("a.txt"), "first");
  std::filesystem::create_directory(dir_ / "sub");
  // The length is given for the name with a zero in it, as the text would otherwise end after the
  // x.
  for (const Text& name :
       {T("sub/a.txt"), T("../a.txt"), T(".."), T("."), T(""), Text(U"x\0y", 3), T("/tmp/a.txt")}) {
    EXPECT_EQ(RenameNoReplace(T("a.txt"), name).refusal, Refusal::kUnacceptableName)
        << ToUtf8(name);
  }
  EXPECT_EQ(ReadFile(T("a.txt")), "first");
  // "sub/a.txt" is a path the disk itself could have moved the file to, so the directory is
  // checked as well.
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "sub"));
}

TEST_F(RenameTest, RenamesAndReportsAMissingSource) {
  MakeFile(T("photo.JPG"), "picture");
  // Where the disk ignores case, the new name already exists as the very file being renamed; that
  // must not count as a taken target.
  EXPECT_TRUE(RenameNoReplace(T("photo.JPG"), T("photo.jpg")).ok());  // case only
  EXPECT_EQ(ReadFile(T("photo.jpg")), "picture");
  EXPECT_TRUE(RenameNoReplace(T("photo.jpg"), T("Fotka č. 1.jpg")).ok());
  EXPECT_EQ(Names(), std::vector<Text>{T("Fotka č. 1.jpg")});
  EXPECT_EQ(RenameNoReplace(T("photo.jpg"), T("x.jpg")).refusal, Refusal::kSourceMissing);
}

#ifndef _WIN32
TEST_F(RenameTest, InvalidUtf8NamesSurvive) {
  // The bytes FF and FE do not occur in UTF-8, so the name cannot be decoded as ordinary text.
  const std::string odd = "bad\xff\xfe name";
  { std::ofstream(dir_ / odd) << "odd"; }
  std::vector<internal::DirectoryItem> items;
  ASSERT_FALSE(internal::ListCurrentDirectory(items));
  ASSERT_EQ(items.size(), 1u);
  // The listed name is extended as text and turned back into bytes by the rename. Opening the file
  // under its raw bytes below shows that the odd ones came through unchanged.
  Text renamed = items[0].name;
  renamed.insert(0, U"new ");
  EXPECT_TRUE(RenameNoReplace(items[0].name, renamed).ok());
  std::ifstream in(dir_ / ("new " + odd));
  EXPECT_TRUE(in.good());
}
#endif

TEST_F(RenameTest, ListingFlagsDirectoriesAndKeepsDotFiles) {
  MakeFile(T(".hidden"));
  MakeFile(T("file"));
  std::filesystem::create_directory(dir_ / "dir");
  std::vector<internal::DirectoryItem> items;
  ASSERT_FALSE(internal::ListCurrentDirectory(items));
  // The map makes the comparison independent of the order of the listing, and its exact content
  // also rules out entries for "." and "..".
  std::map<Text, bool> seen;
  for (const auto& item : items) seen[item.name] = item.is_directory;
  EXPECT_EQ(seen,
            (std::map<Text, bool>{{T(".hidden"), false}, {T("dir"), true}, {T("file"), false}}));
}

TEST(PackDosDateTime, Edges) {
  struct Case {
    const char* what;
    LocalDateTime time;
    std::int32_t expected;
  };
  // The date fills the upper 16 bits, with the year counted from 1980. For the first moment it is
  // 1 * 32 + 1 = 33, and 33 * 65536 = 2162688. The year 2044 is number 64, which reaches bit 31
  // and turns the signed result negative; 2107 is number 127, the last that fits in seven bits.
  // Seconds are halved, so 56 and 57 both give 28.
  const Case cases[] = {
      {"first moment", {1980, 1, 1, 0, 0, 0}, 2162688},
      {"an even second", {2010, 6, 15, 14, 34, 56}, 1020228700},
      {"an odd second: the same two-second step", {2010, 6, 15, 14, 34, 57}, 1020228700},
      {"last moment with bit 31 clear", {2043, 12, 31, 23, 59, 59}, 2141175677},
      {"bit 31 set", {2044, 1, 1, 0, 0, 0}, -2145320960},
      {"last moment", {2107, 12, 31, 23, 59, 58}, -6307971},
      {"before 1980: none", {1979, 12, 31, 23, 59, 58}, -1},
      {"after 2107: none", {2108, 1, 1, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackDosDateTime(c.time), c.expected) << c.what;
  }
}

// Local times in Europe/Prague, written as seconds since 1970 UTC.
TEST_F(RenameTest, LastWriteTimeInLocalTime) {
  struct Case {
    const char* what;
    std::int64_t unix_seconds;
    std::int32_t expected;
  };
  // The first row is 12:34:56 UTC, two hours behind summer time in Prague, and packs to the same
  // number as in the test above. The limits 1980 and 2107 apply to local time: 315529200 is still
  // 23:00 of 1979 in UTC but has a date.
  const Case cases[] = {
      {"2010-06-15 14:34:56, summer time", 1276605296, 1020228700},
      {"1980-01-01 00:00:00", 315529200, 2162688},
      {"1979-12-31 23:59:58: none", 315529198, -1},
      {"2044-01-01 00:00:00", 2335215600, -2145320960},
      {"2107-12-31 23:59:58", 4354815598, -6307971},
      {"2108-01-01 00:00:00: none", 4354815600, -1},
  };
  MakeFile(T("f"));
  for (const Case& c : cases) {
    SetLastWrite(T("f"), c.unix_seconds);
    EXPECT_EQ(internal::LastWriteDosDateTime(T("f")), c.expected) << c.what;
  }
  std::filesystem::create_directory(dir_ / "dir");
  // A directory and a missing file give the same -1 as a time out of range, so the result alone
  // does not tell them apart.
  EXPECT_EQ(internal::LastWriteDosDateTime(T("dir")), -1);
  EXPECT_EQ(internal::LastWriteDosDateTime(T("missing")), -1);
}

// The clock shown beside a date, by the rules the file times are read with
// (on Windows the system's zone, whatever a TZ variable says).
TEST(LocalTimeAt, FollowsTheOffsetOfThatDate) {
  struct Case {
    const char* what;
    std::int64_t unix_seconds;
    LocalTime expected;
  };
  // The offset belongs to the date asked for, not to today: 12:00 becomes 13:00 in January and
  // 10:00 becomes 12:00 in June.
  const Case cases[] = {
      {"2019-01-01 12:00:00 UTC, winter", 1546344000, {2019, 1, 1, 13, 0, 0}},
      {"2020-06-01 10:00:00 UTC, summer", 1591005600, {2020, 6, 1, 12, 0, 0}},
      {"2010-06-15 12:34:56 UTC", 1276605296, {2010, 6, 15, 14, 34, 56}},
  };
  for (const Case& c : cases) {
    LocalTime local;
    ASSERT_TRUE(LocalTimeAt(c.unix_seconds, local)) << c.what;
    EXPECT_EQ(std::vector<int>(
                  {local.year, local.month, local.day, local.hour, local.minute, local.second}),
              std::vector<int>({c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                                c.expected.minute, c.expected.second}))
        << c.what;
  }
}

// Side by side on threads, each name's date lands in its own place, also for
// a name with none; the shares of the threads meet without gap or overlap.
TEST_F(RenameTest, LastWritesReadSideBySideAsOneByOne) {
  std::vector<Text> names;
  for (int i = 0; i < 11; ++i) {
    names.push_back(T("f") + NumberToText(i));
    MakeFile(names.back());
    // The files are a day apart, so a date stored in the wrong place cannot match by chance.
    SetLastWrite(names.back(), 1276605296 + 86400 * i);
  }
  std::filesystem::create_directory(dir_ / "dir");
  names.push_back(T("dir"));
  names.push_back(T("missing"));
  const NativeNames native(names);
  // Positions in names, shuffled: 0 to 10 are files, 11 is the directory and 12 the missing name.
  // Results must follow this order, so the first date is the -1 of the missing name.
  const std::vector<std::uint32_t> which = {12, 3, 0, 11, 7, 5, 1, 10, 2, 9, 4, 6};
  std::vector<std::int32_t> expected;
  for (const std::uint32_t i : which) expected.push_back(internal::LastWriteDosDateTime(names[i]));
  // 13 is no multiple of 5, so with that size not every share can be full.
  for (const std::size_t per_thread : {std::size_t{1}, std::size_t{5}, internal::kDatesPerThread}) {
    // The leftover 42 must be gone afterwards: the function replaces the content and does not
    // append.
    std::vector<std::int32_t> dates = {42};
    internal::LastWritesDosDateTime(native, which, dates, per_thread);
    EXPECT_EQ(dates, expected) << per_thread;
  }
  std::vector<std::int32_t> none = {42};
  internal::LastWritesDosDateTime(native, {}, none, 1);
  EXPECT_TRUE(none.empty());
  // Guards the expected values themselves. If every single read had failed, both sides would agree
  // on -1 throughout.
  EXPECT_EQ(std::count(expected.begin(), expected.end(), -1), 2);
}

TEST(OwnExecutable, IsThisTestProgram) {
  // The program's file name is fixed here, so a build that names it otherwise fails this test.
  const Text name = internal::FileNamePart(internal::OwnExecutablePath());
  EXPECT_TRUE(name == T("core_tests") || name == T("core_tests.exe")) << ToUtf8(name);
}

TEST(FileNamePart, TakesWhatFollowsTheLastSeparator) {
  EXPECT_EQ(internal::FileNamePart(T("/usr/bin/tramsel")), T("tramsel"));
  EXPECT_EQ(internal::FileNamePart(T("tramsel")), T("tramsel"));
  // With nothing after the last separator the name is empty; the part before it is not used
  // instead.
  EXPECT_EQ(internal::FileNamePart(T("/usr/bin/")), T(""));
}

}  // namespace
}  // namespace tramsel
