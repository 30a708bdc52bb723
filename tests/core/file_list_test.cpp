// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "internal/journal_store.h"
#include "internal/platform.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

using testing::TempDirTest;

std::vector<Text> Texts(std::initializer_list<const char*> names) {
  std::vector<Text> texts;
  for (const char* name : names) texts.push_back(T(name));
  return texts;
}

class FileListTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (const char* name :
         {"README", "photo.JPG", "b.jpg", "a.gif", "c.txt", ".profile", "song.mp3"})
      MakeFile(T(name));
    std::filesystem::create_directory(dir_ / "sub.jpg");
  }
  void RemoveAllFiles() {
    for (const auto& item : std::filesystem::directory_iterator(dir_))
      std::filesystem::remove_all(item.path());
  }
  std::vector<Text> ReadWith(const char* mask) {
    FileList list;
    EXPECT_EQ(list.Create(), ReadResult::kRead);
    const ReadResult result = list.SetMask(T(mask));
    EXPECT_TRUE(result == ReadResult::kRead || result == ReadResult::kSameMask);
    return list.Entries();
  }
};

TEST_F(FileListTest, MasksSelectFiles) {
  struct Case {
    const char* mask;
    std::vector<Text> expected;
  };
  const Case cases[] = {
      // Every file, without a dot and hidden too; never the directory.
      {"*.*", Texts({".profile", "a.gif", "b.jpg", "c.txt", "photo.JPG", "README", "song.mp3"})},
      {"*", Texts({".profile", "a.gif", "b.jpg", "c.txt", "photo.JPG", "README", "song.mp3"})},
      {"*.jpg", Texts({"b.jpg", "photo.JPG"})},
      {"*.jpg;*.gif", Texts({"a.gif", "b.jpg", "photo.JPG"})},
      // Listed twice, counted twice.
      {"*.mp3;*.*", Texts({".profile", "a.gif", "b.jpg", "c.txt", "photo.JPG", "README", "song.mp3",
                           "song.mp3"})},
      {"", Texts({})},
      {";", Texts({})},
      {"?.txt", Texts({"c.txt"})},
      {"*.jp", Texts({})},
      {"READ*", Texts({"README"})},
      {"readme.*", Texts({"README"})},
      {"*o*.*g", Texts({"photo.JPG"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadWith(c.mask), c.expected) << "mask " << c.mask;
  }
}

TEST_F(FileListTest, OrderIgnoresCaseAndReadsDigitsAsCharacters) {
  RemoveAllFiles();
  for (const char* name : {"file2.jpg", "c.txt", "b.txt", "file10.jpg", "A.txt", "Č.txt", "D.txt"})
    MakeFile(T(name));
  EXPECT_EQ(ReadWith("*.*"),
            Texts({"A.txt", "b.txt", "c.txt", "Č.txt", "D.txt", "file10.jpg", "file2.jpg"}));
}

#ifndef _WIN32
TEST_F(FileListTest, CzechOrderPutsChAfterH) {
  RemoveAllFiles();
  for (const char* name : {"chata", "hrad", "cibule", "ihned"}) MakeFile(T(name));
  EXPECT_EQ(ReadWith("*"), Texts({"cibule", "hrad", "chata", "ihned"}));
}

TEST_F(FileListTest, LinksCountByWhatTheyPointTo) {
  std::filesystem::create_directory_symlink(dir_ / "sub.jpg", dir_ / "link-dir.jpg");
  std::filesystem::create_symlink(dir_ / "b.jpg", dir_ / "link-file.jpg");
  std::filesystem::create_symlink(dir_ / "gone", dir_ / "broken.jpg");
  EXPECT_EQ(ReadWith("*.jpg"), Texts({"b.jpg", "broken.jpg", "link-file.jpg", "photo.JPG"}));
}
#endif

// An undo trusts nothing but identity: each entry's must be the one that
// asking the file system for that name gives.
TEST_F(FileListTest, EachEntryKeepsTheIdentityOfItsFile) {
  FileList list;
  ASSERT_EQ(list.Create(), ReadResult::kRead);
  ASSERT_EQ(list.Identities().size(), list.Entries().size());
  std::vector<FileIdentity> seen;
  for (std::size_t i = 0; i < list.Entries().size(); ++i) {
    SCOPED_TRACE(ToUtf8(list.Entries()[i]));
    FileIdentity asked;
    ASSERT_FALSE(internal::IdentityOf(list.Entries()[i], asked));
    EXPECT_TRUE(asked.Known());
    EXPECT_EQ(list.Identities()[i], asked);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), asked), 0);
    seen.push_back(asked);
  }
}

TEST_F(FileListTest, NothingIsReadBeforeCreation) {
  FileList list;
  EXPECT_EQ(list.ReRead(), ReadResult::kNotCreated);
  EXPECT_EQ(list.SetMask(T("*.jpg")), ReadResult::kNotCreated);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Mask(), T("*.jpg"));
  EXPECT_EQ(list.Create(), ReadResult::kRead);
  EXPECT_EQ(list.Entries(), Texts({"b.jpg", "photo.JPG"}));
}

TEST_F(FileListTest, SetMaskReadsOnlyWhenTheTextDiffers) {
  FileList list;
  list.Create();
  EXPECT_EQ(list.SetMask(T("*.jpg")), ReadResult::kRead);
  MakeFile(T("new.jpg"));
  EXPECT_EQ(list.SetMask(T("*.jpg")), ReadResult::kSameMask);
  EXPECT_EQ(list.Count(), 2);                              // the new file is not noticed
  EXPECT_EQ(list.SetMask(T("*.JPG")), ReadResult::kRead);  // case counts
  EXPECT_EQ(list.Entries(), Texts({"b.jpg", "new.jpg", "photo.JPG"}));
}

TEST_F(FileListTest, ReadMakesTheDirectoryCurrentAgain) {
  FileList list;
  list.Create();
  EXPECT_EQ(list.Directory(), FromUtf8(std::filesystem::current_path().string()));
  std::filesystem::current_path(previous_);
  EXPECT_EQ(list.ReRead(), ReadResult::kRead);
  EXPECT_EQ(std::filesystem::current_path(), dir_);
}

TEST_F(FileListTest, RemovedDirectoryKeepsEntriesAndReportsWhy) {
  FileList list;
  list.Create();
  const std::vector<Text> before = list.Entries();
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(dir_);
  EXPECT_EQ(list.SetMask(T("*.jpg")), ReadResult::kFailed);
  EXPECT_EQ(list.Entries(), before);
  EXPECT_EQ(list.Mask(), T("*.jpg"));  // stays set
  EXPECT_EQ(list.LastError(), std::errc::no_such_file_or_directory);
  EXPECT_EQ(list.ReRead(), ReadResult::kFailed);
}

TEST_F(FileListTest, ExplicitDirectoryIsMadeAbsolute) {
  std::filesystem::create_directory(dir_ / "inner");
  MakeFile(T("inner/x.txt"));
  FileList list(T("inner"));
  EXPECT_EQ(list.Directory(), FromUtf8((dir_ / "inner").string()));
  std::filesystem::current_path(previous_);
  EXPECT_EQ(list.Create(), ReadResult::kRead);
  EXPECT_EQ(list.Entries(), Texts({"x.txt"}));
}

// Another folder keeps the mask; one that cannot be entered leaves the list,
// and the current directory the renames act in, where they were.
TEST_F(FileListTest, OpenListsAnotherFolderOrStaysWhereItWas) {
  std::filesystem::create_directory(dir_ / "other");
  MakeFile(T("other/y.jpg"));
  MakeFile(T("other/z.txt"));
  FileList list;
  list.Create();
  ASSERT_EQ(list.SetMask(T("*.jpg")), ReadResult::kRead);
  const std::vector<Text> before = list.Entries();

  EXPECT_EQ(list.Open(T("missing")), ReadResult::kFailed);
  EXPECT_EQ(list.LastError(), std::errc::no_such_file_or_directory);
  EXPECT_EQ(list.Directory(), FromUtf8(dir_.string()));
  EXPECT_EQ(list.Entries(), before);
  EXPECT_EQ(std::filesystem::current_path(), dir_);

  EXPECT_EQ(list.Open(T("other")), ReadResult::kRead);
  EXPECT_EQ(list.Directory(), FromUtf8((dir_ / "other").string()));
  EXPECT_EQ(list.Entries(), Texts({"y.jpg"}));
  EXPECT_EQ(std::filesystem::current_path(), dir_ / "other");
}

TEST(MatchesPattern, WildcardsIgnoreCase) {
  struct Case {
    const char* what;
    const char* pattern;
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {"*.* takes a name without a dot", "*.*", "README", true},
      {"case of the name ignored", "*.jpg", "photo.JPG", true},
      {"case of the pattern ignored", "*.JPG", "photo.jpg", true},
      {"extension must end there", "*.jpg", "photo.jpeg", false},
      {"? is one character", "?", "a", true},
      {"? is not none", "?", "", false},
      {"?? is exactly two", "??.txt", "a.txt", false},
      {"several stars", "a*b*c", "aXbYc", true},
      {"several stars, last part missing", "a*b*c", "aXbY", false},
      {"Czech letters ignore case", "*.ČSV", "data.čsv", true},
      {"empty pattern matches nothing", "", "x", false},
      {"many stars, no match, no blow-up", "*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"trailing .* takes no extension", "x.*", "x", true},
      {"trailing .* is no star", "x.*", "xy", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(T(c.pattern), T(c.name)), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tramsel

namespace tramsel {
namespace {

// Whether each two neighbours, sorted on their own, keep their order: a
// list sorted in parts and merged must give the order of every pair.
::testing::AssertionResult InTheOrderOfEachPair(const std::vector<Text>& sorted) {
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    std::vector<Text> pair = {sorted[i + 1], sorted[i]};
    internal::SortInListOrder(pair);
    if (pair[0] != sorted[i]) {
      return ::testing::AssertionFailure() << "out of order at " << i << ": " << ToUtf8(sorted[i])
                                           << " before " << ToUtf8(sorted[i + 1]);
    }
  }
  return ::testing::AssertionSuccess();
}

// Big enough that the sort keys are made in several parts: a part left out
// or mixed up would put names out of place.
TEST(SortInListOrder, LargeListIgnoresCaseAndBreaksTiesByCodePoint) {
  constexpr int kCount = 70000;
  std::vector<Text> names;
  for (int i = kCount - 1; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%05d", i % 2 == 0 ? 'n' : 'N', i);
    names.push_back(T(name));
  }
  names.push_back(T("n00007"));  // the same name in the other case
  // Each name's companion holds the name's number, so it must travel with it.
  std::vector<FileIdentity> companions;
  for (const Text& name : names) {
    companions.push_back({name[0], static_cast<std::uint64_t>(IntOrDefault(name.substr(1), -1))});
  }
  internal::SortInListOrder(names, &companions);
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kCount + 1));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(companions[i].device, names[i][0]) << i;
    EXPECT_EQ(companions[i].file, static_cast<std::uint64_t>(IntOrDefault(names[i].substr(1), -1)));
    if (HasFailure()) break;
  }
  EXPECT_EQ(names[0], T("n00000"));
  EXPECT_EQ(names[7], T("N00007"));
  EXPECT_EQ(names[8], T("n00007"));
  EXPECT_EQ(names[9], T("n00008"));
  EXPECT_EQ(names[kCount], T("N69999"));
  for (std::size_t i = 9; i < names.size(); ++i) {
    EXPECT_EQ(IntOrDefault(TextCopy(names[i], 2, 5), -1), static_cast<int>(i) - 1) << i;
    if (HasFailure()) break;
  }
}

// Names that share long beginnings, differ only in case or accents, or hold
// invalid bytes, in a shuffled order and in sorted order: the parts sorted
// apart and merged must give the order two names get on their own.
TEST(SortInListOrder, LargeListInTheOrderOfEachPair) {
  const char* const forms[] = {"my holiday photo %d.jpg",
                               "My Holiday Photo %d.JPG",
                               "p\xc3\xad\xc5\x88 %d",
                               "pin %d",
                               "IMG_%04d.JPG",
                               "caf\x80 %d"};
  std::vector<Text> names;
  for (int i = 0; i < 8000; ++i) {
    for (const char* form : forms) {
      char name[64];
      std::snprintf(name, sizeof name, form, i);
      names.push_back(T(name));
    }
  }
  std::shuffle(names.begin(), names.end(), std::mt19937(12));
  std::vector<Text> sorted = names;
  internal::SortInListOrder(sorted);
  std::vector<Text> expected = names;
  std::sort(expected.begin(), expected.end());
  std::vector<Text> got = sorted;
  std::sort(got.begin(), got.end());
  ASSERT_EQ(got, expected);  // every name once
  ASSERT_TRUE(InTheOrderOfEachPair(sorted));
  std::vector<Text> again = sorted;
  internal::SortInListOrder(again);
  EXPECT_EQ(again, sorted);
}

// Large lists rank the characters of most names by their primary weights
// instead of making the collator's sort keys; the order must be the
// collator's all the same, in the locales whose rules touch the letters
// ranked: contractions ("ch", "dzs", "gy"), letters after "z" ("å", "ø"),
// accents that count, case that does not, ignorable control characters.
TEST(SortInListOrder, RanksGiveTheCollatorsOrder) {
#ifdef _WIN32
  GTEST_SKIP() << "the system's own order on Windows has no ranks";
#else
  const char* const pieces[] = {
      "a",        "A",  "\xc3\xa1", "\xc3\xa0", "ch",       "Ch", "CH",   "c",        "h",
      "\xc4\x8d", "dz", "dzs",      "gy",       "cs",       "sz", "aa",   "\xc3\xa5", "\xc3\xb8",
      "y",        "i",  "\xc3\xbc", "\xc5\x82", "\xc4\xb1", "l",  "L",    "\xc2\xb7", " ",
      "-",        "_",  ".",        "0",        "9",        "10", "\x01", "z",        "Z"};
  std::mt19937 random(7);
  std::vector<Text> names;
  for (int i = 0; i < 20000; ++i) {
    std::string name;
    const int length = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < length; ++k) name += pieces[random() % std::size(pieces)];
    names.push_back(T(name));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  const char* const saved = std::getenv("LC_ALL");
  const std::string pinned = saved != nullptr ? saved : "";
  for (const char* locale : {"cs_CZ.UTF-8", "C.UTF-8", "da_DK.UTF-8", "hu_HU.UTF-8", "sk_SK.UTF-8",
                             "de_DE.UTF-8", "pl_PL.UTF-8", "lt_LT.UTF-8"}) {
    setenv("LC_ALL", locale, 1);
    // Only a list whose every name has ranks is sorted by them: some of
    // these names have none (the middle dot takes its weight from the letter
    // before it; Hungarian "ccs" is "cs" twice).
    std::vector<Text> sorted;
    std::copy_if(names.begin(), names.end(), std::back_inserter(sorted),
                 [](const Text& name) { return internal::HasListOrderRanks(ToUtf8(name)); });
    ASSERT_GT(sorted.size(), names.size() * 3 / 4) << locale;
    std::shuffle(sorted.begin(), sorted.end(), random);
    internal::SortInListOrder(sorted);
    ASSERT_TRUE(InTheOrderOfEachPair(sorted)) << locale;
  }
  setenv("LC_ALL", pinned.c_str(), 1);
#endif
}

// The order made while names are read is the order made after: for a
// directory large enough for threads, with every name, with names left out
// and with an order it cannot take; for a small one; and whether the keys
// are ranks throughout, collator keys throughout (a name without ranks in
// the first batch), or both (one without ranks only at the end). One maker
// serves every case in turn.
TEST(SortInListOrder, MadeWhileReadingAsAfter) {
  const auto texts_of = [](const std::vector<const char*>& forms, const char* last) {
    std::vector<Text> texts;
    for (int i = 0; i < 30000; ++i) {
      for (const char* form : forms) {
        char name[64];
        std::snprintf(name, sizeof name, form, (i * 7919) % 30000);
        texts.push_back(T(name));
      }
    }
    if (last != nullptr) texts.push_back(T(last));
    return texts;
  };
  const std::vector<const char*> ranked_forms = {"my holiday photo %d.jpg",
                                                 "My Holiday Photo %d.JPG",
                                                 "p\xc3\xad\xc5\x88 %d",
                                                 "IMG_%04d.JPG",
                                                 "chata %d",
                                                 "p\xc3\xa0 %d",
                                                 "p\xc3\xa1 %d"};
  std::vector<const char*> forms = ranked_forms;
  forms[4] = "caf\x80 %d";
  const std::vector<Text> texts = texts_of(forms, nullptr);
  const NativeNames large(texts);
  const NativeNames ranked(texts_of(ranked_forms, nullptr));
  const NativeNames ranked_but_last(texts_of(ranked_forms, "caf\x80"));
#ifndef _WIN32
  ASSERT_TRUE(internal::HasListOrderRanks(ranked.Native(4)));
  ASSERT_FALSE(internal::HasListOrderRanks(large.Native(4)));
#endif
  const NativeNames small(std::vector<Text>(texts.begin(), texts.begin() + 1000));
  const auto every = [](const NativeNames& names) {
    std::vector<std::uint32_t> all(names.size());
    std::iota(all.begin(), all.end(), 0);
    return all;
  };
  const std::vector<std::uint32_t> all = every(large);
  std::vector<std::uint32_t> some, reversed;
  std::copy_if(all.begin(), all.end(), std::back_inserter(some),
               [](std::uint32_t i) { return i % 3 != 0; });
  reversed.assign(all.rbegin(), all.rend());
  struct Case {
    const char* what;
    const NativeNames& names;
    std::vector<std::uint32_t> order;
  };
  const Case cases[] = {
      {"every name", large, all},
      {"every third left out", large, some},
      {"not in increasing order", large, reversed},
      {"small", small, every(small)},
      {"ranks throughout", ranked, every(ranked)},
      {"ranks throughout, every third left out", ranked, some},
      {"ranks but for the last name", ranked_but_last, every(ranked_but_last)},
  };
  internal::ListOrderMaker maker;
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < c.names.size(); ++i) maker.Add(c.names.Native(i));
    std::vector<std::uint32_t> made = c.order, expected = c.order;
    maker.Sort(c.names, made);
    internal::SortInListOrder(c.names, expected);
    EXPECT_EQ(made, expected) << c.what;
  }
}

// "é" and the placeholders of its two bytes are different texts with the same
// bytes; whichever comes first in, the order comes out the same.
TEST(SortInListOrder, TextsOfTheSameBytesInOneOrderWhateverTheInput) {
  const Text spelled = T("caf\u00e9");
  const Text placeholders = {U'c', U'a', U'f', kPlaceholderBase + 0xC3, kPlaceholderBase + 0xA9};
  std::vector<Text> one = {spelled, placeholders};
  std::vector<Text> other = {placeholders, spelled};
  internal::SortInListOrder(one);
  internal::SortInListOrder(other);
  EXPECT_EQ(one, other);
}

}  // namespace
}  // namespace tramsel
