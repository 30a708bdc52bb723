// SPDX-License-Identifier: GPL-3.0-or-later
// The rename by date: numbering in time order, widths, the extension rule,
// and the files on disk afterwards.
#include "rename/rename_by_date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "internal/date_names.h"
#include "internal/text_file_system.h"
#include "support/test_support.h"

namespace tramsel {

namespace {

// The order of `names` is kept, because the tests compare whole lists element by element.
std::vector<Text> NameList(std::initializer_list<const char*> names) {
  std::vector<Text> result;
  for (const char* name : names) result.push_back(T(name));
  return result;
}

// Outcomes stand in the order in which the files were numbered, so this list shows the sort order
// that the run chose.
std::vector<Text> OldNames(const RenameByDateResult& result) {
  std::vector<Text> names;
  for (const Outcome& outcome : result.outcomes) names.push_back(outcome.old_name);
  return names;
}

// Position i here belongs to position i of OldNames, so the two lists together tell which file got
// which number.
std::vector<Text> NewNames(const RenameByDateResult& result) {
  std::vector<Text> names;
  for (const Outcome& outcome : result.outcomes) names.push_back(outcome.new_name);
  return names;
}

// A directory of `names` whose dates are given by the test; -1 for none.
class DatedFileSystem final : public internal::TextFileSystem {
 public:
  // Names and dates are independent: a name without an entry in `dates` is a file with no date,
  // and a date alone does not make a file exist.
  DatedFileSystem(const std::vector<Text>& names, std::map<Text, std::int32_t> dates)
      : simulated_(names), dates_(std::move(dates)) {}
  // Only the simulated directory learns of the rename. `dates_` stays keyed by the old names, so a
  // renamed file asked for under its new name reads as -1.
  RenameResult Rename(const Text& old_name, const Text& new_name) override {
    return internal::RenameText(simulated_, old_name, new_name);
  }
  std::int32_t LastWriteDosDateTime(const Text& name) override {
    // Looked up with find, since operator[] would add a zero entry for an unknown name and return
    // 0 in place of -1.
    const auto found = dates_.find(name);
    return found == dates_.end() ? -1 : found->second;
  }

 private:
  SimulatedFileSystem simulated_;
  std::map<Text, std::int32_t> dates_;
};

// Packed dates, written out so that the order under test is plain.
constexpr std::int32_t k2008 = 0x38C10000;  // 2008-06-01 00:00:00
// The upper half holds the years since 1980 from bit 9 on, then month and day: 29 * 512 + 6 * 32 +
// 1 = 0x3AC1. One year later is therefore 0x0200 more in that half.
constexpr std::int32_t k2009 = 0x3AC10000;  // 2009-06-01
constexpr std::int32_t k2010 = 0x3CC10000;  // 2010-06-01
// 70 years after 1980 set the top bit (70 * 512 = 0x8C00), so the value does not fit a positive
// int32 and becomes -1933508608. The cast says that this wrap is wanted.
constexpr std::int32_t k2050 = static_cast<std::int32_t>(0x8CC10000u);

// The dates are chosen so that simpler orders fail. As decimal text 2010 (1019281408) would come
// before 2008 (952172544); as signed numbers 2050 would come first, before the -1 of c.jpg; as
// unsigned numbers that -1 would come last.
TEST(RenameByDateTest, OrderedByTimeNotByTheNumbersAsText) {
  const std::vector<Text> entries = NameList({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
  DatedFileSystem files(entries, {{T("a.jpg"), k2050},
                                  {T("b.jpg"), k2010},
                                  {T("c.jpg"), -1},
                                  {T("d.jpg"), k2008},
                                  {T("e.jpg"), k2009}});
  const RenameByDateResult result = RunRenameByDate(entries, T("Name"), T("tramsel"), files);
  // No date first, 2044 and later (negative as signed) last.
  EXPECT_EQ(OldNames(result), NameList({"c.jpg", "d.jpg", "e.jpg", "b.jpg", "a.jpg"}));
  EXPECT_EQ(NewNames(result),
            NameList({"Name1.jpg", "Name2.jpg", "Name3.jpg", "Name4.jpg", "Name5.jpg"}));
  // A file without a date is numbered like the others, so c.jpg counts here too.
  EXPECT_EQ(result.numbered, 5);
  EXPECT_EQ(result.failed, 0);
}

TEST(RenameByDateTest, EqualDatesKeepListOrder) {
  // Given in this order by the list; not sorted again here.
  const std::vector<Text> entries = NameList({"b.jpg", "A.jpg", "c.jpg"});
  // b.jpg and A.jpg tie. Falling back on the names would put A.jpg first, so b.jpg before A.jpg
  // can only come from the list.
  DatedFileSystem files(entries, {{T("b.jpg"), k2009}, {T("A.jpg"), k2009}, {T("c.jpg"), k2008}});
  const RenameByDateResult result = RunRenameByDate(entries, T("Name"), T("tramsel"), files);
  EXPECT_EQ(OldNames(result), NameList({"c.jpg", "b.jpg", "A.jpg"}));

  // Enough files that an unstable sort would move some of them.
  std::vector<Text> many;
  std::map<Text, std::int32_t> dates;
  for (int i = 0; i < 40; ++i) {
    // The names fall from f900 to f861 while the list goes on, so a tie broken by ascending name
    // would turn each half around and be seen.
    many.push_back(T("f" + std::to_string(900 - i)));
    // Odd positions get the older date. The expected result is thus f899, f897 to f861, followed
    // by f900, f898 to f862.
    dates[many.back()] = i % 2 == 0 ? k2009 : k2008;
  }
  DatedFileSystem many_files(many, dates);
  const RenameByDateResult sorted = RunRenameByDate(many, T("Name"), T("tramsel"), many_files);
  ASSERT_EQ(sorted.outcomes.size(), 40u);
  EXPECT_EQ(sorted.outcomes[0].old_name, T("f899"));
  EXPECT_EQ(sorted.outcomes[1].old_name, T("f897"));
  // Last of the 20 older files: i = 39 gives 900 - 39 = 861. The next outcome starts the newer
  // half again at i = 0, which is f900.
  EXPECT_EQ(sorted.outcomes[19].old_name, T("f861"));
  EXPECT_EQ(sorted.outcomes[20].old_name, T("f900"));
  EXPECT_EQ(sorted.outcomes[21].old_name, T("f898"));
  EXPECT_EQ(sorted.outcomes[39].old_name, T("f862"));
  // One loop checks both halves: i - 1 and i cover outcomes 0 to 19, i + 19 and i + 20 cover 20 to
  // 39. The step from 19 to 20 is left out because the names rise there. All names have three
  // digits, so comparing them as text equals comparing the numbers.
  for (std::size_t i = 1; i < 20; ++i) {
    EXPECT_GT(sorted.outcomes[i - 1].old_name, sorted.outcomes[i].old_name);
    EXPECT_GT(sorted.outcomes[i + 19].old_name, sorted.outcomes[i + 20].old_name);
  }
}

// Named "Name" and numbered 1 of 1.
struct ExtensionCase {
  // Printed when a check fails, to tell which row it was.
  const char* what;
  const char* old_name;
  const char* new_name;
};
// The rows follow one rule: take the last four characters, or the whole name if it is shorter, and
// keep them if they begin with a dot. Characters count, not bytes: "ab.c\xC3\xA9" ends in the four
// characters "b.c\xC3\xA9" and loses its extension. A byte that is no UTF-8 counts as one
// character. In new rows, mind that a \x escape also swallows hex digits that follow it, and begin
// each new name with "Name1", which another test cuts off.
const ExtensionCase kExtensionCases[] = {
    {"three letters kept, case and all", "photo.JPG", "Name1.JPG"},
    {"four letters: none", "photo.jpeg", "Name1"},
    {"two letters: none", "archive.gz", "Name1"},
    {"dot fourth from the end, another before it", "a.b.cde", "Name1.cde"},
    {"no dot", "README", "Name1"},
    {"three characters: taken whole", ".ab", "Name1.ab"},
    {"one letter: none", "a.b", "Name1"},
    {"one character", "x", "Name1"},
    {"a letter of two bytes in the extension", "foto.jp\xC3\xA9", "Name1.jp\xC3\xA9"},
    {"an ASCII extension after other letters", "sn\xC3\xADmek.txt", "Name1.txt"},
    {"four bytes from the end a dot, but five characters", "ab.c\xC3\xA9", "Name1"},
    {"a byte that is no UTF-8 in the extension", "a.jp\xFF", "Name1.jp\xFF"},
    {"four characters, none ASCII but the dot", "x.\xC4\x8D\xC5\xA1\xC5\xBE",
     "Name1.\xC4\x8D\xC5\xA1\xC5\xBE"},
    {"bytes that are no UTF-8 before an ASCII end", "\xFF\xFE.raw", "Name1.raw"},
    {"a byte that is no UTF-8 inside four characters", "ab.j\xFFg", "Name1.j\xFFg"},
    {"a byte that is no UTF-8 at the end", "abc\xFF", "Name1"},
};

TEST(RenameByDateTest, ExtensionRule) {
  for (const ExtensionCase& c : kExtensionCases) {
    // A single entry makes the number one digit wide, which gives the "Name1" of the table.
    const std::vector<Text> entries = {T(c.old_name)};
    DatedFileSystem files(entries, {});
    const RenameByDateResult result = RunRenameByDate(entries, T("Name"), T("tramsel"), files);
    ASSERT_EQ(result.outcomes.size(), 1u);
    EXPECT_EQ(result.outcomes[0].new_name, T(c.new_name)) << c.what;
  }
}

TEST(RenameByDateTest, WidthFromTheNumberOfDatedFiles) {
  std::vector<Text> twelve;
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"})
    twelve.push_back(T(name) + T(".txt"));
  // Without dates all files tie, so the numbers follow the list and only the width is under test.
  DatedFileSystem files(twelve, {});
  const RenameByDateResult result = RunRenameByDate(twelve, T("Name"), T("tramsel"), files);
  ASSERT_EQ(result.outcomes.size(), 12u);
  EXPECT_EQ(result.outcomes[0].new_name, T("Name01.txt"));
  EXPECT_EQ(result.outcomes[8].new_name, T("Name09.txt"));
  EXPECT_EQ(result.outcomes[11].new_name, T("Name12.txt"));

  // Ten entries, one the executable: nine numbers of one digit.
  std::vector<Text> ten(twelve.begin(), twelve.begin() + 9);
  ten.insert(ten.begin() + 4, T("tramsel"));
  DatedFileSystem ten_files(ten, {});
  const RenameByDateResult passed = RunRenameByDate(ten, T("Name"), T("tramsel"), ten_files);
  // The executable leaves no gap: e.txt, which stands behind it in the list, still gets 5. It is
  // reported last, under its own name.
  EXPECT_EQ(NewNames(passed),
            NameList({"Name1.txt", "Name2.txt", "Name3.txt", "Name4.txt", "Name5.txt", "Name6.txt",
                      "Name7.txt", "Name8.txt", "Name9.txt", "tramsel"}));
  EXPECT_EQ(passed.outcomes.back().kind, OutcomeKind::kSkipped);
  EXPECT_EQ(passed.numbered, 9);
}

// The new name made without decoding where the name's end allows it, and
// made as a text: the same for every width, whatever the name's end holds.
TEST(RenameByDateTest, FastAndTextPathGiveTheSameNames) {
  for (const ExtensionCase& c : kExtensionCases) {
    // What the row expects after "Name1", for example ".JPG" or nothing. The number is put in
    // again below, at the width being tested.
    const Text extension = T(c.new_name).substr(Length(T("Name1")));
    for (int width = 1; width <= 10; ++width) {
      std::size_t count = 1;
      // The smallest count with `width` digits: 1 for width 1, 100 for width 3, up to 1000000000
      // for width 10, which still fits 32 bits.
      for (int digits = 1; digits < width; ++digits) count *= 10;
      const internal::DateNames names(T("Name"), count);
      const NativeString old_name = ToNative(T(c.old_name));
      // 1 needs the most leading zeros at this width and `count` needs none. At width 1 both are
      // the same number.
      for (const std::size_t number : {std::size_t{1}, count}) {
        char padded[16];
        // The star takes the width from the arguments, so number 1 at width 3 gives "001". At most
        // ten digits and the terminator go into the 16 bytes.
        std::snprintf(padded, sizeof padded, "%0*zu", width, number);
        NativeString fast;
        NativeString through_text;
        names.Make(old_name, number, fast);
        // The last argument forces the way through text, even for names where the quicker way
        // would do.
        names.Make(old_name, number, through_text, true);
        EXPECT_EQ(fast, through_text) << c.what << ", width " << width;
        // Two equal results could still be equally wrong, so one is also held against a name put
        // together here.
        EXPECT_EQ(FromNative(fast), T("Name") + T(padded) + extension)
            << c.what << ", width " << width;
        EXPECT_EQ(names.MakeText(T(c.old_name), number), FromNative(fast)) << c.what;
      }
    }
  }
}

TEST(RenameByDateTest, NameSAsTyped) {
  const std::vector<Text> entries = NameList({"x.jpg", "y.jpg"});
  DatedFileSystem files(entries, {});
  // An empty name leaves the number alone as the new name, with the extension behind it.
  EXPECT_EQ(NewNames(RunRenameByDate(entries, T(""), T("tramsel"), files)),
            NameList({"1.jpg", "2.jpg"}));
  // The first run renamed the files inside `files`, so x.jpg and y.jpg are gone there and the
  // second run needs a fresh directory.
  DatedFileSystem more(entries, {});
  // The leading blank and the underscore must come through untrimmed.
  EXPECT_EQ(NewNames(RunRenameByDate(entries, T(" Foto_"), T("t"), more)),
            NameList({" Foto_1.jpg", " Foto_2.jpg"}));
}

TEST(RenameByDateTest, NothingToNumber) {
  DatedFileSystem none({}, {});
  // An empty list is a normal call that gives an empty result, not a failure.
  const RenameByDateResult empty = RunRenameByDate({}, T("Name"), T("tramsel"), none);
  EXPECT_TRUE(empty.outcomes.empty());
  EXPECT_EQ(empty.numbered, 0);

  const std::vector<Text> only = NameList({"tramsel"});
  DatedFileSystem files(only, {});
  const RenameByDateResult result = RunRenameByDate(only, T("Name"), T("tramsel"), files);
  // Fatal, because the next line reads the first outcome. The executable is reported even when
  // nothing else is in the list.
  ASSERT_EQ(result.outcomes.size(), 1u);
  EXPECT_EQ(result.outcomes[0].kind, OutcomeKind::kSkipped);
  EXPECT_EQ(result.numbered, 0);
  EXPECT_EQ(result.failed, 0);
}

TEST(RenameByDateTest, FailuresAreCounted) {
  // Listed twice (two mask patterns) and one file gone since the read.
  const std::vector<Text> entries = NameList({"a.jpg", "a.jpg", "gone.jpg"});
  // gone.jpg is in the list but not in this directory. It has no date either, so it sorts to the
  // front and uses up number 1 although its rename fails.
  DatedFileSystem files(NameList({"a.jpg"}), {{T("a.jpg"), k2008}});
  const RenameByDateResult result = RunRenameByDate(entries, T("Name"), T("tramsel"), files);
  EXPECT_EQ(OldNames(result), NameList({"gone.jpg", "a.jpg", "a.jpg"}));
  EXPECT_EQ(NewNames(result), NameList({"Name1.jpg", "Name2.jpg", "Name3.jpg"}));
  EXPECT_EQ(result.outcomes[0].refusal, Refusal::kSourceMissing);
  EXPECT_EQ(result.outcomes[1].kind, OutcomeKind::kRenamed);
  // The first a.jpg entry already moved the file to Name2.jpg, so the second entry finds no
  // source, even though its number 3 would be free.
  EXPECT_EQ(result.outcomes[2].refusal, Refusal::kSourceMissing);
  EXPECT_EQ(result.failed, 2);
  // Counts the numbers given out, whether or not the rename worked.
  EXPECT_EQ(result.numbered, 3);
  // a.jpg went to Name2.jpg; only gone.jpg kept its name.
  EXPECT_EQ(result.files, 2);
  // These two count files, not entries. The second a.jpg entry is one of the 2 failures, yet the
  // file itself did get a new name through the first.
  EXPECT_EQ(result.files_kept, 1);
}

// On disk, with times set by the test.
class RenameByDateOnDiskTest : public testing::TempDirTest {
 protected:
  // Seconds since 1970 UTC. Times are far apart or within one step, so the
  // time zone does not change their order.
  void MakeFileAt(const Text& name, std::int64_t seconds) {
    // The file has to be written first, since writing sets its time to the present.
    MakeFile(name);
    SetLastWrite(name, seconds);
  }
  RenameByDateResult Run(const std::vector<Text>& entries, const Text& NameS = T("Name")) {
    DiskFileSystem disk;
    return RunRenameByDate(entries, NameS, T("tramsel"), disk);
  }
};

constexpr std::int64_t kJune2008 = 1212321600;  // 2008-06-01 12:00:00 UTC
constexpr std::int64_t kJune2009 = 1243857600;  // 14:00 in Prague
constexpr std::int64_t kJune2010 = 1275393600;
// Beyond 2147483647, the largest signed 32-bit number, hence the 64-bit type.
constexpr std::int64_t kJune2050 = 2537697600;
constexpr std::int64_t kJune1975 = 170856000;

TEST_F(RenameByDateOnDiskTest, ChronologicalFromNoDateTo2050) {
  MakeFileAt(T("a.jpg"), kJune2010);
  MakeFileAt(T("b.jpg"), kJune2008);
  MakeFileAt(T("c.JPG"), kJune2009);
  // One minute is thirty steps of two seconds, enough to place d.jpeg between b.jpg and c.JPG.
  MakeFileAt(T("d.jpeg"), kJune2008 + 60);
  MakeFileAt(T("e.jpg"), kJune2050);
  MakeFileAt(T("f.jpg"), kJune1975);  // before 1980: no date, number 0
  const RenameByDateResult result =
      Run(NameList({"a.jpg", "b.jpg", "c.JPG", "d.jpeg", "e.jpg", "f.jpg"}));
  EXPECT_EQ(result.failed, 0);
  EXPECT_EQ(OldNames(result), NameList({"f.jpg", "b.jpg", "d.jpeg", "c.JPG", "a.jpg", "e.jpg"}));
  EXPECT_EQ(Names(),
            NameList({"Name1.jpg", "Name2.jpg", "Name3", "Name4.JPG", "Name5.jpg", "Name6.jpg"}));
  // Each file's content names the file it was made as, so reading it shows which file really ended
  // up under the number.
  EXPECT_EQ(ReadFile(T("Name2.jpg")), "content of b.jpg");
  EXPECT_EQ(ReadFile(T("Name3")), "content of d.jpeg");
  EXPECT_EQ(ReadFile(T("Name5.jpg")), "content of a.jpg");
}

TEST_F(RenameByDateOnDiskTest, SameTwoSecondStepKeepsListOrder) {
  // An even second and the one after it share one packed number.
  MakeFileAt(T("b.jpg"), kJune2009);
  // One second later than b.jpg but listed before it. Sorted by full seconds b.jpg would be first;
  // in steps of two seconds the two tie and the list decides.
  MakeFileAt(T("A.jpg"), kJune2009 + 1);
  MakeFileAt(T("c.jpg"), kJune2009 + 2);  // the next step
  const RenameByDateResult result = Run(NameList({"A.jpg", "b.jpg", "c.jpg"}));
  EXPECT_EQ(OldNames(result), NameList({"A.jpg", "b.jpg", "c.jpg"}));
  EXPECT_EQ(ReadFile(T("Name1.jpg")), "content of A.jpg");
  EXPECT_EQ(ReadFile(T("Name2.jpg")), "content of b.jpg");
  EXPECT_EQ(ReadFile(T("Name3.jpg")), "content of c.jpg");
}

TEST_F(RenameByDateOnDiskTest, TwelveFilesTwoDigitsAndSecondRun) {
  std::vector<Text> entries;
  for (int i = 0; i < 12; ++i) {
    // Adding i to 'a' gives the letters a to l. Each file is one hour older than the one before
    // it, so the time order is the reverse of the list.
    const Text name = T(std::string(1, static_cast<char>('a' + i)) + ".txt");
    MakeFileAt(name, kJune2008 + 3600 * (12 - i));  // l.txt is the oldest
    entries.push_back(name);
  }
  const RenameByDateResult first = Run(entries);
  EXPECT_EQ(first.failed, 0);
  EXPECT_EQ(ReadFile(T("Name01.txt")), "content of l.txt");
  EXPECT_EQ(ReadFile(T("Name12.txt")), "content of a.txt");

  // A second run in the same order finds every file under its number.
  std::vector<Text> renamed;
  for (const char* name :
       {"Name01.txt", "Name02.txt", "Name03.txt", "Name04.txt", "Name05.txt", "Name06.txt",
        "Name07.txt", "Name08.txt", "Name09.txt", "Name10.txt", "Name11.txt", "Name12.txt"})
    renamed.push_back(T(name));
  EXPECT_EQ(Names(), renamed);
  // Renaming leaves the last write time alone, so the files sort as before and each one is given
  // the name it already has.
  const RenameByDateResult second = Run(renamed);
  EXPECT_EQ(second.failed, 0);
  for (const Outcome& outcome : second.outcomes)
    EXPECT_EQ(outcome.kind, OutcomeKind::kUnchanged) << ToUtf8(outcome.old_name);
  EXPECT_EQ(Names(), renamed);
}

TEST_F(RenameByDateOnDiskTest, TakenNumberIsRefusedAndCounted) {
  MakeFileAt(T("x.jpg"), kJune2008);
  MakeFileAt(T("Name1.jpg"), kJune2010);  // holds the number x.jpg wants
  // x.jpg is older and is handled first, while Name1.jpg is still in place, so it is refused. Then
  // Name1.jpg moves on to Name2.jpg. The name freed by this is not offered to x.jpg again, which
  // keeps its old name.
  const RenameByDateResult result = Run(NameList({"Name1.jpg", "x.jpg"}));
  EXPECT_EQ(OldNames(result), NameList({"x.jpg", "Name1.jpg"}));
  EXPECT_EQ(result.outcomes[0].refusal, Refusal::kTargetExists);
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(Names(), NameList({"Name2.jpg", "x.jpg"}));
  EXPECT_EQ(ReadFile(T("x.jpg")), "content of x.jpg");
}

}  // namespace
}  // namespace tramsel
